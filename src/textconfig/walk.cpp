/*
 * Drives one LineReader through a source and hands each line with its shape to the visitor. Where
 * a comment runs on past its line, SkipBlockComment goes on with the same reader and reports the
 * hidden lines through VisitHidden, so the loop resumes after them and no line is visited twice.
 */
#include "textconfig/walk.h"

#include "textconfig/line_reader.h"
#include "textconfig/scan.h"

namespace textconfig {
namespace {

struct Hidden {
  LineVisitor* visitor;
  std::uint32_t opened;
};

void VisitHidden(const char* line, const LineReader& file, void* context) {
  auto* hidden = static_cast<Hidden*>(context);
  hidden->visitor->Visit(
      {file.line_number(), file.continued(), line, ShapeOf(line), hidden->opened});
}

}  // namespace

WalkEnd WalkLines(const Source& source, LineVisitor& visitor) {
  WalkEnd end;
  LineReader file;
  if (!file.Open(source)) return end;
  end.opened = true;
  char spare[kLineBufferSize];
  while (const char* line = file.ReadLine(spare)) {
    LineShape shape = ShapeOf(line);
    visitor.Visit({file.line_number(), file.continued(), line, shape, 0});
    if (shape.comment_runs_on) {
      Hidden hidden{&visitor, file.line_number()};
      if (!SkipBlockComment(file, &VisitHidden, &hidden)) {
        end.unclosed_comment_from = hidden.opened;
      }
    }
  }
  // Read after the loop, since these tell where the reader stopped.
  end.eof_byte = file.ended_by_eof_byte();
  end.eof_byte_line = file.next_line_number();
  end.bytes_before_eof_byte = file.bytes_taken();
  return end;
}

}  // namespace textconfig
