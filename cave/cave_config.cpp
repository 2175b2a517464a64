#include "cave/cave_config.hpp"

#include <algorithm>
#include <optional>

#include "common/error_report.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/lock_file.hpp"
#include "platform/record_codec.hpp"

namespace orvtime {

namespace {

// The file's bytes, or nothing when it does not exist. Any other failure to
// open or read it is a run-time error: a file that exists is never taken
// for a new one (which would then be written over it).
std::optional<std::string> read_config_bytes(std::string_view path) {
    plat::FileHandle file;
    int code = file.try_open(path, plat::Access::read, plat::Share::deny_none);
    if (code == plat::rte::file_not_found || code == plat::rte::path_not_found) return std::nullopt;
    if (code != 0) plat::run_error(code);
    std::optional<std::string> bytes = plat::read_from(file, 0);
    file.close();
    if (!bytes) plat::run_error(plat::rte::read_past_end);
    return bytes;
}

CaveConfig decode_bytes(const std::string& data) {
    const auto* first = reinterpret_cast<const uint8_t*>(data.data());
    return decode_config(std::span<const uint8_t>(first, data.size()));
}

}  // namespace

CaveConfig ReadConfigFile(std::string_view path) {
    std::optional<std::string> data = read_config_bytes(path);
    return data ? decode_bytes(*data) : CaveConfig{};
}

void WriteConfigFile(std::string_view path, const CaveConfig& config) {
    std::array<uint8_t, kCaveConfigSize> bytes = encode_config(config);
    plat::rewrite_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::array<uint8_t, kCaveConfigSize> encode_config(const CaveConfig& config) {
    std::array<uint8_t, kCaveConfigSize> bytes{};
    plat::codec::put_short_string(bytes, 0, kHostPathArea - 1, config.host_path);
    std::copy(config.played.begin(), config.played.end(), bytes.begin() + kPlayedOffset);
    return bytes;
}

CaveConfig decode_config(std::span<const uint8_t> bytes) {
    std::array<uint8_t, kCaveConfigSize> record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    CaveConfig config;
    config.host_path = plat::codec::get_short_string(record, 0, kHostPathArea - 1);
    std::copy_n(record.begin() + kPlayedOffset, kPlayedCount, config.played.begin());
    return config;
}

std::string config_path(std::string_view program_dir) { return std::string(program_dir) + kConfigFile; }

CaveConfig LoadConfig(std::string_view path, bool must_exist) {
    plat::FileLock lock(path, must_exist);
    std::optional<std::string> data = read_config_bytes(path);
    if (!data) return {};
    // Cut short or written by something else: what it holds is read and
    // the exit writes a whole record again; the log tells the sysop.
    if (data->size() != kCaveConfigSize)
        common::report_damaged_file(std::string(kConfigFile) + " is damaged: " + std::to_string(data->size()) +
                                    " bytes, not " + std::to_string(kCaveConfigSize) +
                                    ". Flags it lacks read as not played.");
    return decode_bytes(*data);
}

void SaveConfig(std::string_view path, const CaveConfig& config) {
    plat::FileLock lock(path, false);
    WriteConfigFile(path, config);
}

void SaveCallerFlag(std::string_view path, std::string_view host_path, int32_t record, bool played) {
    plat::FileLock lock(path, false);
    CaveConfig now = ReadConfigFile(path);
    now.host_path = host_path;
    if (played && record >= 0 && static_cast<size_t>(record) < kPlayedCount)
        now.played[static_cast<size_t>(record)] = 1;
    WriteConfigFile(path, now);
}

}  // namespace orvtime
