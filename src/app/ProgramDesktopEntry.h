#pragma once
// The texts of the desktop integration: the desktop entry with the program's
// path filled in, the MIME package and the icon, as the build compiled them
// in from resources/desktop.

#include <optional>
#include <string>
#include <string_view>

// The desktop entry for the program at programPath: every "Exec=" line of
// the template starts with the plain name "qdx32win" (the installed form),
// which becomes the path, quoted as the Desktop Entry rules ask. Nothing for
// a path that a desktop entry cannot hold (a control character, or bytes
// that are no UTF-8).
std::optional<std::string> DesktopEntryText(std::string_view programPath);
// Replaces the program name at the start of every "Exec=" value of
// entryTemplate; DesktopEntryText with the template given.
std::optional<std::string> FillDesktopEntry(std::string_view entryTemplate,
                                            std::string_view programPath);
// One argument of an Exec value, written so that the desktop hands it to
// the program unchanged: in double quotes when it holds a reserved
// character, with '"', '`', '$' and '\' escaped inside them and each
// backslash doubled again for the file's own escapes; '%' always as "%%".
std::string QuoteExecArgument(std::string_view argument);

std::string_view MimePackageText();
std::string_view ProgramIconSvg();
