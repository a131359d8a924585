# Writes the Debian copyright file: the project's part, the fonts' licence as its text
# (each line indented by one blank, empty lines as " ."), and the project's licence.
# cmake -DHEAD=... -DLICENCE=... -DTAIL=... -DCONTACT=... -DOUTPUT=... -P make_copyright.cmake
file(READ ${HEAD} head)
string(REPLACE "@VIDORIA_PACKAGE_CONTACT@" "${CONTACT}" head "${head}")
file(READ ${LICENCE} licence)
string(REGEX REPLACE "[ \t]+\n" "\n" licence "${licence}")
string(STRIP "${licence}" licence)
# Twice, for runs of empty lines.
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
file(READ ${TAIL} tail)
file(WRITE ${OUTPUT} "${head}${licence}\n${tail}")
