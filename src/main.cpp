#include "console/output_device.h"
#include "console/screen.h"
#include "app/screen_routines.h"

int main() {
  using namespace bpconsult;
  FdOutput out = FdOutput::for_stdout();
  Screen screen(out);
  screen.clear();
  draw_frame(screen, 37, {4, 4}, 5, 25);
  screen.set_attributes(0);
  screen.move_to(10, 1);
  return 0;
}
