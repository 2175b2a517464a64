/*
 * Builds and writes the end-of-run report. Run-time error codes become a category prefix plus a
 * text, and chosen exit codes become a reason. Each report goes to the console and, when the log
 * can be opened, is appended to the error log. write_exit_report reads the shared exit state and
 * clears its error address once reported, and report_damaged_file sends its lines the same way.
 */
#include "common/error_report.hpp"

#include <cstdio>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/notice.hpp"

namespace common {

namespace {

constexpr int kLogTries = 15;
constexpr int kPauseMs = 1000;

// Gives null for codes that have no text, so the caller prints the number instead.
const char* runtime_error_message(int code) {
    switch (code) {
        case 2: return "File not found";
        case 3: return "Path not found";
        case 4: return "Too many open files";
        case 5: return "File access denied";
        case 6: return "Bad file handle";
        case 12: return "Bad file access code";
        case 15: return "Bad drive number";
        case 16: return "Can't remove current dir";
        case 17: return "Can't rename across drives";
        case 100: return "Disk read error, read past eof on Typed File";
        case 101: return "Disk write error";
        case 102: return "File not assigned";
        case 103: return "File not open";
        case 104: return "File not open for input";
        case 105: return "File not open for output";
        case 106: return "Bad numeric format";
        case 150: return "Disk is write-protected";
        case 151: return "Unknown diskette unit";
        case 152: return "Drive not ready";
        case 153: return "Unknown command";
        case 154: return "CRC error in data";
        case 155: return "Bad drive request structure length";
        case 156: return "Disk seek error";
        case 157: return "Unknown diskette type";
        case 158: return "Sector not found";
        case 159: return "Printer out of paper";
        case 160: return "Device write fault";
        case 161: return "Device read fault";
        case 162: return "Hardware failure";
        case 200: return "Division by zero";
        case 201: return "Range check";
        case 202: return "Stack overflow";
        case 203: return "Heap overflow (Not enough memory to run)";
        case 204: return "Bad pointer operation";
        case 205: return "Floating point overflow";
        case 206: return "Floating point underflow";
        case 207: return "Bad floating point operation";
        default: return nullptr;
    }
}

// The prefixes are padded to one width so the messages line up; 0, negative codes and codes above
// 249 get the unknown prefix.
const char* runtime_error_prefix(int code) {
    if (code >= 1 && code <= 99) return "DOS ERROR      :";
    if (code >= 100 && code <= 149) return "I/O ERROR      :";
    if (code >= 150 && code <= 199) return "CRITICAL ERROR :";
    if (code >= 200 && code <= 249) return "FATAL ERROR    :";
    return "UNKNOWN ERROR  :";
}

// Masks to 16 bits before formatting, so 0x12345 prints as 2345, and four digits plus the
// terminator always fit the buffer.
std::string hex4(unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
    return buf;
}

// Opens the log for appending, or creates it when it is missing, each with
// up to 15 tries in a row.
bool open_log(plat::TextWriter& log) {
    // The tries run back to back with no pause. Each try chooses between append and create again,
    // so a log that appears between tries is appended to.
    for (int i = 0; i < kLogTries; ++i) {
        int code = plat::file_exists(plat::kErrorLog) ? log.try_append(plat::kErrorLog) : log.try_create(plat::kErrorLog);
        if (code == 0) return true;
    }
    return false;
}

void report(const std::vector<std::string>& screen, const std::vector<std::string>& logged) {
    plat::TextWriter log;
    bool logging = open_log(log);
    // The console gets its lines even when the log could not be opened.
    for (const std::string& line : screen) plat::tell_console(line);
    if (logging) {
        for (const std::string& line : logged) log.write_line(line);
        log.close();
    }
}

}  // namespace

std::string runtime_error_text(int code) {
    const char* message = runtime_error_message(code);
    // For example, 106 gives the I/O prefix followed by "Bad numeric format", and 250 gives the
    // unknown prefix followed by "250".
    return std::string(runtime_error_prefix(code)) + (message ? message : std::to_string(code));
}

std::string exit_reason_text(int code) {
    switch (code) {
        case 0: return "Normal Termination";
        case 1: return "Carrier Lost";
        case 2: return "Time Limit Exceeded";
        case 3: return "User Inactivity Timeout";
        case 4: return "Cannot Find Dorinfo1.def";
        case 5: return "Cannot Find ExitInfo.Bbs";
        case 6: return "Directory Change/Read Error";
        case 7: return "CTS Timeout";
        case 8: return "Forced Exit via RAXIT Semaphore";
        case 9: return "Cannot Find Door.Sys";
        default: return std::to_string(code);
    }
}

// Zero-padded fields; the 32-byte buffer holds the 19 characters of any four-digit year.
std::string report_date() {
    plat::LocalDate d = plat::local_date();
    plat::TimeOfDay t = plat::time_of_day();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second);
    return buf;
}

void report_damaged_file(const std::string& text) {
    std::string date = "Date : " + report_date();
    report({date, text}, {date, text});
}

void write_exit_report() {
    plat::ExitState& state = plat::exit_state();
    std::string date = "Date : " + report_date();
    if (state.runtime_error) {
        std::vector<std::string> lines = {
            date,
            "Run-time error occurred",
            "Exitcode = " + std::to_string(state.exit_code),
            runtime_error_text(state.exit_code),
            "Address of error:",
            "  Segment: 0000",
            "  Offset:  " + hex4(state.error_address),
        };
        // Only the log copy ends with the dash line that separates its entries.
        std::vector<std::string> logged = lines;
        logged.push_back(std::string(48, '-'));
        report(lines, logged);
        // Reported here: nothing else is to print it again.
        state.error_address = 0;
        return;
    }
    // A clean exit writes nothing, while the run-time branch above reports even when the exit code
    // is 0.
    if (state.exit_code == 0) return;
    std::string reason = exit_reason_text(state.exit_code);
    // The screen version carries a blank line after the date that the log version leaves out.
    report({date, " ", "Program Termination", reason}, {date, "Program Termination", reason});
    // The one-second pause is taken only on this path, never after a run-time error report.
    plat::sleep_ms(kPauseMs);
}

}  // namespace common
