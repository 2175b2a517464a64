// GRUMBOLD.DAT: one record of 1322 bytes (little-endian) with the
// once-a-day visit flags, and the one operation that consumes a visit.
//
// Layout: 0..150 may_visit (one byte per record number, 1 = may visit
// today, 0 = has visited); 151..603 three tables of 151 bytes, 1 when the
// file is made and never used again; 604..1056 reserved; 1057 last_day
// (int32, the host's day of the last daily reset); 1061 reserved byte;
// 1062..1316 reserved; 1317 reserved int32; 1321 reserved byte. The record
// keeps its raw bytes, so whatever the reserved areas hold is written back
// as it was read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grumbold {

inline constexpr char kDataFile[] = "GRUMBOLD.DAT";
inline constexpr size_t kGrumboldDataSize = 1322;
// Record numbers 0..150 have a may_visit byte.
inline constexpr int32_t kVisitFlags = 151;

namespace data_offset {
inline constexpr size_t may_visit = 0;
inline constexpr size_t tables_end = 604;  // may_visit and the three tables
inline constexpr size_t last_day = 1057;   // int32
}  // namespace data_offset

// An open denied by another node waits this long and tries again, up to
// the number of attempts.
inline constexpr int kDataOpenAttempts = 1000;
inline constexpr int kDataRetryMs = 500;

struct GrumboldData {
    std::array<uint8_t, kGrumboldDataSize> bytes{};

    // What a new file holds: may_visit and the three tables all 1,
    // last_day today, every other byte 0.
    static GrumboldData New(int32_t today);

    bool may_visit(int32_t record) const { return bytes[data_offset::may_visit + static_cast<size_t>(record)] != 0; }
    void set_may_visit(int32_t record, bool may) {
        bytes[data_offset::may_visit + static_cast<size_t>(record)] = may ? 1 : 0;
    }
    int32_t last_day() const;
    void set_last_day(int32_t day);
};

// Whether a record number has a may_visit byte.
inline bool HasVisitFlag(int32_t record) { return record >= 0 && record < kVisitFlags; }

// A day other than last_day starts a new one: everybody may visit again.
void StartDay(GrumboldData& data, int32_t today);

// The once-a-day rule in one exclusive read-modify-write of the file at
// path (created when missing; a file shorter than one record counts as
// missing, and one not empty is told as damaged): the daily reset, the
// caller's byte read and cleared, the record written back, all before any
// other node may open the file. Returns true
// when the caller may visit today. Requires HasVisitFlag(record). An open
// denied by another node is retried (kDataRetryMs, kDataOpenAttempts); any
// other failure, or the last denial, shows the error line and ends the
// program with the failure code.
bool TakeVisit(std::string_view path, int32_t record, int32_t today);

}  // namespace grumbold
