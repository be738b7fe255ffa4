#pragma once
// The log as the engine writes it: texts of the string table with their
// colour marks, the decoding-error line and the file-error report. Every
// decoding error and file error reaches the user through here. All of it
// does nothing without a host or when the host has no log (the file-error
// prompt still asks).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CFileException;
class IHost;

// Appends a text that already carries its colour marks.
void AppendLog(IHost* host, std::string_view text);
// Appends string id; the ...1 and ...2 forms replace %1 and %2 first. The
// arguments come from outside (paths, names, subjects): a marker byte in
// them is shown as a character, never read as a colour mark.
void LogMessage(IHost* host, int id);
void LogMessage1(IHost* host, int id, std::string_view arg1);
void LogMessage2(IHost* host, int id, std::string_view arg1, std::string_view arg2);

// The message of a UU, XX or BNews decoder result: at most one per line,
// long (301) before short (302) before invalid characters (304); 0 for a
// result without any of these bits.
int DecodeErrorMessage(int resultBits);

// One decoding-error line: string 300 with the line number and the input
// path, then messageId unless it is 0, then for a partNumber of 0 or more
// the part (string 316 with partTotal above 0, else 317) with " in " and
// the subject when there is one, and ")"; the colour then goes back to
// black and the line ends. Outside batch runs a beep sounds, at most once
// in ten seconds.
void ReportDecodeError(IHost* host, int messageId, int64_t lineNumber, int partNumber,
                       int partTotal, std::string_view inputPath, std::string_view subject);

// The notes of a UU line that was repaired: string 309 for joined lines
// (bit 0x10) and 313 for a removed doubled dot (bit 0x20), each with the
// line number and the input path. True when the result had one of them.
bool ReportLineRepairs(IHost* host, int resultBits, int64_t lineNumber, std::string_view inputPath);

// The text of a file-error cause (strings 400 to 414); empty for a cause
// outside that range.
std::string_view FileCauseText(int cause);
// What the file layer says about a failure: the path, and the system's text
// of the error, or the cause's text when the system gave no error number.
// At most kFileErrorTextLimit bytes, never cut inside a UTF-8 character.
std::string FileErrorText(const CFileException& e);
inline constexpr size_t kFileErrorTextLimit = 1024;

// The file-error report: "File Error: ", the extra text and the file
// error's text. The log gets "\t***", the text and a line end (the prompt
// shows the text alone).
// Outside batch runs the host asks OK or Cancel; Cancel sets the abort flag.
void ReportFileError(IHost* host, const CFileException& e, std::string_view extraText = {});

// How many bytes to remove from the start of a log text of currentText
// before adding addLength more, for a text limit of limit (a negative limit,
// all bits set, counts as 60000, and 0 as 30000): nothing while the whole
// fits, otherwise about 1024 bytes of whole lines, judged by the average
// line length (nothing when lines are longer than 1024 on average, all of
// it when it has fewer lines than that).
size_t LogTrimLength(std::string_view currentText, size_t addLength, long limit);
// The same for a holder that keeps count of the line feeds in its text, so
// that a full log costs no pass over the whole text for every line added.
size_t LogTrimLength(std::string_view currentText, size_t lineFeeds, size_t addLength, long limit);
