# The browser build (Emscripten): the same program linked with the page's terminal, and the
# folder of static files that is the page, in ${PROJECT_BINARY_DIR}/site.
#
# The platform calls of the terminal layer and iconv are wrapped at link time by the files in
# src/console/terminal/web/; Asyncify lets the program wait for keys and pace its typing
# without blocking the page.
set(web_source_dir "${PROJECT_SOURCE_DIR}/web")
set(xterm_dir "${web_source_dir}/node_modules/@xterm/xterm")
if(NOT EXISTS "${xterm_dir}/lib/xterm.js")
  message(FATAL_ERROR "xterm.js is missing: run 'npm ci' in ${web_source_dir} first")
endif()

target_sources(bpconsult PRIVATE
  "${PROJECT_SOURCE_DIR}/src/console/terminal/web/web_terminal.cpp"
  "${PROJECT_SOURCE_DIR}/src/console/terminal/web/web_iconv.cpp")
target_link_libraries(bpconsult PRIVATE bpcp932)  # iconv's "CP932" (web_iconv.cpp)
# Exceptions work as in the native build; Emscripten would otherwise abort on any throw.
target_compile_options(bpcore PRIVATE -fexceptions)
target_compile_options(bpcp932 PRIVATE -fexceptions)
target_compile_options(bpconsult PRIVATE -fexceptions)
set(wrapped_calls read write poll nanosleep tcgetattr tcsetattr iconv_open iconv iconv_close)
list(TRANSFORM wrapped_calls PREPEND "-Wl,--wrap=")
target_link_options(bpconsult PRIVATE
  ${wrapped_calls}
  -fexceptions
  -sASYNCIFY
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=1
  -sINCOMING_MODULE_JS_API=[tty,onExit,onAbort,locateFile]
  -sSUPPORT_LONGJMP=0)

set(site_dir "${PROJECT_BINARY_DIR}/site")
set(site_files
  "${web_source_dir}/index.html"
  "${web_source_dir}/style.css"
  "${web_source_dir}/terminal.js"
  "${xterm_dir}/lib/xterm.js"
  "${xterm_dir}/css/xterm.css")
add_custom_command(TARGET bpconsult POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${site_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different
          "$<TARGET_FILE_DIR:bpconsult>/bpconsult.js" "$<TARGET_FILE_DIR:bpconsult>/bpconsult.wasm"
          ${site_files} "${site_dir}"
  COMMENT "Laying out the page in ${site_dir}"
  VERBATIM)
# The page's own files are copied again when they change, without a new link.
add_custom_target(web_site ALL
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${site_files} "${site_dir}"
  DEPENDS bpconsult ${site_files}
  VERBATIM)
