// Where a run's messages go and how they begin. pergolt prints them all on
// standard output, starting with a BEL; pergolt-tool on its error
// stream, in the form of its other errors.
#ifndef PERGOLT_MESSAGES_MESSAGE_STYLE_H_
#define PERGOLT_MESSAGES_MESSAGE_STYLE_H_

#include <cstdio>

namespace messages {

struct MessageStyle {
  std::FILE* out;
  const char* error;    // put before each error's text
  const char* warning;  // put before the warning's text
  // Ends the messages of the run sequence's own steps, which carry no line
  // end of their own; the merge's messages end in one.
  const char* after_driver;
  const char* after_warning;  // follows the warning's line
  // Put before the note that a text key kept its value; the error's prefix
  // when null.
  const char* notice;
};

// pergolt's own: standard output, BEL, and the driver's messages without a
// line end. The "Use default" notes have always begun as errors do.
inline MessageStyle ConsoleStyle() {
  return {.out = stdout,
          .error = "\aError: ",
          .warning = "\aWarning: ",
          .after_driver = "",
          .after_warning = "\n",
          .notice = "\aError: "};
}

// Prints one of the run sequence's failures in `style`, if any, and gives
// its result: the driver's checks before the image is opened and the steps
// after it say theirs alike.
inline int Fail(const MessageStyle* style, int result, const char* format, const char* argument) {
  if (style == nullptr) return result;
  std::fputs(style->error, style->out);
  std::fprintf(style->out, format, argument);
  std::fputs(style->after_driver, style->out);
  return result;
}

}  // namespace messages

#endif  // PERGOLT_MESSAGES_MESSAGE_STYLE_H_
