/*
 * Implements the once-a-day visit rule on GRUMBOLD.DAT. TakeVisit first reports a file that was
 * cut short, then opens the file exclusively, with retries. It starts from a fresh record, which a
 * stored whole record overwrites, applies StartDay's daily reset, reads and clears the caller's
 * flag, and writes the record back from offset 0 before closing. Open failures show an error line
 * and halt with the failure code.
 */
#include "neighbour/grumbold_data.hpp"

#include <fcntl.h>

#include <optional>
#include <string>

#include "neighbour/primitives.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/record_codec.hpp"

namespace grumbold {

GrumboldData GrumboldData::New(int32_t today) {
    GrumboldData data;
    for (size_t i = 0; i < data_offset::tables_end; ++i) data.bytes[i] = 1;
    data.set_last_day(today);
    return data;
}

int32_t GrumboldData::last_day() const { return plat::codec::get_i32(bytes, data_offset::last_day); }

void GrumboldData::set_last_day(int32_t day) { plat::codec::put_i32(bytes, data_offset::last_day, day); }

void StartDay(GrumboldData& data, int32_t today) {
    // On the same day nothing changes, so flags cleared earlier today stay cleared.
    if (data.last_day() == today) return;
    // Only the 151 flag bytes are reset; the tables and reserved bytes keep whatever was read.
    for (int32_t r = 0; r < kVisitFlags; ++r) data.set_may_visit(r, true);
    data.set_last_day(today);
}

namespace {

[[noreturn]] void OpenFailed(int code) {
    kit::door_newline();
    WriteCodesLine("  `b** `%ERROR!  Can't open GRUMBOLD.DAT file, man. `b**");
    plat::halt(code);
}

// Opens (or creates) the file for reading and writing with no other open
// allowed while it is held.
void OpenAlone(plat::RecordFile& file, std::string_view path) {
    const plat::OpenRetry retry{.attempts = kDataOpenAttempts, .delay_ms = kDataRetryMs, .only_denied = true};
    if (int code = plat::try_open_retried(file, path, plat::Access::read_write, plat::Share::exclusive, retry, O_CREAT))
        OpenFailed(code);
}

// A file shorter than one record, yet not empty, was cut short: it starts
// as new, and the sysop is told.
void ReportCutFile(std::string_view path) {
    std::optional<std::string> bytes = plat::read_file(path);
    // An unreadable file, an empty file or a whole record is not reported; only a length from 1 to
    // 1321 bytes is.
    if (!bytes || bytes->empty() || bytes->size() >= kGrumboldDataSize) return;
    std::string line = std::string(kDataFile) + " is damaged: " + std::to_string(bytes->size()) + " bytes, not " +
                       std::to_string(kGrumboldDataSize) + ". Made anew: every caller may visit again today.";
    kit::local_report_fault("grumbold", line);
}

}  // namespace

bool TakeVisit(std::string_view path, int32_t record, int32_t today) {
    ReportCutFile(path);
    plat::RecordFile file(kGrumboldDataSize);
    OpenAlone(file, path);
    GrumboldData data = GrumboldData::New(today);
    if (file.record_count() > 0) file.read(data.bytes);
    StartDay(data, today);
    bool may_visit = data.may_visit(record);
    data.set_may_visit(record, false);
    // The read left the position after the record, so without this seek the write would append a
    // second record.
    file.seek(0);
    file.write(data.bytes);
    file.close();
    return may_visit;
}

}  // namespace grumbold
