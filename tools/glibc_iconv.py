# SPDX-License-Identifier: MIT
"""glibc's iconv through ctypes, for the scripts that derive tables from the C library's own
conversions."""

import ctypes
import ctypes.util

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p,
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
libc.iconv_close.argtypes = [ctypes.c_void_p]


def open_converter(to_code, from_code):
    """An iconv descriptor, or None when iconv does not know the pair."""
    handle = libc.iconv_open(to_code.encode(), from_code.encode())
    return None if handle == ctypes.c_void_p(-1).value else handle


def convert_reporting(handle, data):
    """(what iconv wrote, how many bytes it took, errno or 0) for data from the initial state."""
    libc.iconv(handle, None, None, None, None)  # back to the initial state
    source = ctypes.create_string_buffer(data, len(data))
    target = ctypes.create_string_buffer(16)
    in_ptr = ctypes.c_char_p(ctypes.addressof(source))
    out_ptr = ctypes.c_char_p(ctypes.addressof(target))
    in_left = ctypes.c_size_t(len(data))
    out_left = ctypes.c_size_t(16)
    result = libc.iconv(handle, ctypes.byref(in_ptr), ctypes.byref(in_left),
                        ctypes.byref(out_ptr), ctypes.byref(out_left))
    error = ctypes.get_errno() if result == ctypes.c_size_t(-1).value else 0
    return target.raw[:16 - out_left.value], len(data) - in_left.value, error


def convert(handle, data):
    """The bytes of data through iconv, or None when iconv refuses any of it."""
    converted, taken, error = convert_reporting(handle, data)
    return None if error or taken != len(data) else converted
