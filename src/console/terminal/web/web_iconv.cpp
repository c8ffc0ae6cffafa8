// SPDX-License-Identifier: MIT
// Code page 932 for a C library whose iconv lacks it. The link wraps iconv_open, iconv and
// iconv_close (--wrap, cmake/web.cmake): whatever the C library opens it converts itself;
// only where it cannot open a conversion between "CP932" and "UTF-8" do the tables generated
// from glibc (console/terminal/cp932_table.h) serve instead, with iconv's results.
#include <errno.h>
#include <iconv.h>
#include <strings.h>

#include <cstddef>
#include <cstring>

#include "console/terminal/cp932_table.h"

extern "C" {
iconv_t __real_iconv_open(const char* to, const char* from);
size_t __real_iconv(iconv_t descriptor, char** in, size_t* in_left, char** out, size_t* out_left);
int __real_iconv_close(iconv_t descriptor);
}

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
  const iconv_t descriptor = __real_iconv_open(to, from);
  if (descriptor != reinterpret_cast<iconv_t>(-1)) return descriptor;
  if (is_cp932(from) && is_utf8(to)) return handle_of(kFromCp932);
  if (is_utf8(from) && is_cp932(to)) return handle_of(kToCp932);
  return descriptor;  // errno as the C library set it
}

size_t __wrap_iconv(iconv_t descriptor, char** in, size_t* in_left, char** out, size_t* out_left) {
  const TableFunction* table = table_of(descriptor);
  if (table == nullptr) return __real_iconv(descriptor, in, in_left, out, out_left);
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
  return __real_iconv_close(descriptor);
}

}  // extern "C"
