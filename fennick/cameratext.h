// Text that comes from a camera (discovery replies, records, file lists) as
// the user is shown it. One rule everywhere such text is shown: characters
// that would change how the text around them reads, or that are not text at
// all, are replaced by a visible escape "\uXXXX" (four upper-case
// hexadecimal digits of the UTF-16 unit):
//   - control characters: U+0000-U+001F, U+007F, U+0080-U+009F;
//   - bidirectional controls: U+061C, U+200E, U+200F, U+202A-U+202E,
//     U+2066-U+2069 (a right-to-left override shows "\u202Egnp.exe", never
//     "exe.png");
//   - line and paragraph separators U+2028, U+2029 and the invisible
//     U+200B-U+200D, U+2060, U+FEFF.
// Everything else, CJK and right-to-left letters included, is shown as it
// is. The text a program sends back to the camera (a file name it asks
// for) is the camera's own, never the shown one.
#pragma once

#include <QString>

#include <cstddef>

namespace fennick {

// The shown form of a camera's text.
QString ShownCameraText(const QString& text);
// The same for a fixed-width field: up to its first zero byte (or its whole
// width), read as UTF-8.
QString ShownCameraText(const char* field, std::size_t width);
template <std::size_t N>
QString ShownCameraText(const char (&field)[N])
{
    return ShownCameraText(field, N);
}
// For a place that renders rich text (a tooltip): the shown form, escaped
// as plain text and marked so that it is never read as markup.
QString ShownCameraTextRich(const QString& text);
// A whole message for a label that decides by the text whether it is
// markup (the message box): marked as markup always, with message escaped,
// so that it reads exactly as written. The camera's text inside message is
// its shown form already (ShownCameraText); "<b>x</b>" in it shows as those
// seven characters, never as a bold x.
QString PlainTextMessage(const QString& message);

}  // namespace fennick
