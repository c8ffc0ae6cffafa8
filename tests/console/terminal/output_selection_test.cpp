#include "console/terminal/output_selection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "console/terminal/terminal_output.h"

namespace bpconsult {
namespace {

// Only a terminal in a Shift-JIS locale gets the bytes unchanged and paced; any other
// terminal gets them converted; anything but a terminal gets them raw.
TEST(OutputSelection, ChoosesKind) {
  struct Case {
    bool terminal;
    const char* charset;
    OutputKind kind;
  };
  const Case cases[] = {
      {false, "UTF-8", OutputKind::kRaw},
      {false, "SHIFT_JIS", OutputKind::kRaw},
      {true, "UTF-8", OutputKind::kConverted},
      {true, "ANSI_X3.4-1968", OutputKind::kConverted},
      {true, "EUC-JP", OutputKind::kConverted},
      {true, "", OutputKind::kConverted},
      {true, "SHIFT_JIS", OutputKind::kPacedRaw},
      {true, "Shift-JIS", OutputKind::kPacedRaw},
      {true, "SJIS", OutputKind::kPacedRaw},
      {true, "sjis-open", OutputKind::kPacedRaw},
      {true, "SHIFT_JISX0213", OutputKind::kPacedRaw},
      {true, "CP932", OutputKind::kPacedRaw},
      {true, "WINDOWS-31J", OutputKind::kPacedRaw},
      {true, "MS_KANJI", OutputKind::kPacedRaw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal ? "terminal, " : "file, ") + c.charset);
    EXPECT_EQ(c.kind, choose_output_kind(c.terminal, c.charset));
  }
}

// Output that is not a terminal keeps the raw bytes, frame pieces and all.
TEST(OutputSelection, PipeGetsRawBytes) {
  int fds[2];
  ASSERT_EQ(0, ::pipe(fds));
  {
    std::unique_ptr<OutputDevice> device = make_output_device(fds[1]);
    EXPECT_EQ(nullptr, dynamic_cast<TerminalOutput*>(device.get()));
    device->write("\x1b[2J\x86\xA3\x81");
  }
  ::close(fds[1]);
  char buffer[16];
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  EXPECT_EQ("\x1b[2J\x86\xA3\x81",
            std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))));
}

}  // namespace
}  // namespace bpconsult
