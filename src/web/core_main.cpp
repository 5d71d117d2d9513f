// The page's module starts with an empty folder for its files; everything
// else happens in the calls the page makes.
#include <sys/stat.h>

#include "web/web_api.h"

int main() {
  mkdir("/web", 0700);
  pergolt_web_init("/web");
  return 0;
}
