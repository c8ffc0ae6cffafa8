// SPDX-License-Identifier: MIT
// iconv for the page: code page 932 both ways between "CP932" and "UTF-8", from the tables
// generated from glibc (console/terminal/cp932_table.h), with iconv's results. The link wraps
// iconv_open, iconv and iconv_close (--wrap, cmake/web.cmake). The C library's own iconv has
// no "CP932" and the program opens no other conversion, so every other one is refused as an
// unknown conversion (EINVAL) without asking it; that also leaves the C library's own tables
// of other character sets, most of the page's program by size, out of the link.
#include <errno.h>
#include <iconv.h>
#include <strings.h>

#include <cstddef>
#include <cstring>

#include "console/terminal/cp932_table.h"

namespace {

using TableFunction = int (*)(const char**, std::size_t*, char**, std::size_t*);

// The two table descriptors; their addresses are the handles.
const TableFunction kFromCp932 = bpconsult::cp932_table_to_utf8;
const TableFunction kToCp932 = bpconsult::cp932_table_from_utf8;

iconv_t handle_of(const TableFunction& table) {
  return reinterpret_cast<iconv_t>(const_cast<TableFunction*>(&table));
}

const TableFunction* table_of(iconv_t descriptor) {
  if (descriptor == handle_of(kFromCp932)) return &kFromCp932;
  if (descriptor == handle_of(kToCp932)) return &kToCp932;
  return nullptr;
}

bool is_cp932(const char* name) {
  return strcasecmp(name, "CP932") == 0 || strcasecmp(name, "WINDOWS-31J") == 0;
}

bool is_utf8(const char* name) {
  return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0;
}

}  // namespace

extern "C" {

iconv_t __wrap_iconv_open(const char* to, const char* from) {
  if (is_cp932(from) && is_utf8(to)) return handle_of(kFromCp932);
  if (is_utf8(from) && is_cp932(to)) return handle_of(kToCp932);
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

size_t __wrap_iconv(iconv_t descriptor, char** in, size_t* in_left, char** out, size_t* out_left) {
  const TableFunction* table = table_of(descriptor);
  if (table == nullptr) {
    errno = EBADF;
    return static_cast<size_t>(-1);
  }
  // The tables keep no state: a reset, or a flush at the end, has nothing to do.
  if (in == nullptr || *in == nullptr) return 0;
  const char* position = *in;
  const int error = (*table)(&position, in_left, out, out_left);
  *in = const_cast<char*>(position);
  if (error == 0) return 0;
  errno = error;
  return static_cast<size_t>(-1);
}

int __wrap_iconv_close(iconv_t descriptor) {
  if (table_of(descriptor) != nullptr) return 0;
  errno = EBADF;
  return -1;
}

}  // extern "C"
