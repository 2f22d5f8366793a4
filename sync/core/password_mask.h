#pragma once
// Connection strings carry passwords ("DSN=Quillmere;UID=wwwapps;PWD=secret",
// "postgresql://erp:secret@host/db", "host=h password=secret"). Every text that may hold one
// and reaches the log, the window or standard output goes through MaskPasswords first.
#include <string>
#include <string_view>

namespace brindlemoor {

// The text with the value of every password in it replaced by "***": an ODBC "PWD=..." up to
// its ';' (a braced value up to its closing brace), a libpq "password=..." up to the next
// blank or '&' (a quoted value up to its closing quote), and the password of a URI's user
// information ("scheme://user:***@host"). Keys compare without regard to case; an empty
// password stays empty. Other text is returned unchanged.
std::string MaskPasswords(std::string_view text);

}  // namespace brindlemoor
