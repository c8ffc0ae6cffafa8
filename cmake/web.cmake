# SPDX-License-Identifier: MIT
# The browser build (Emscripten): the same program linked with the page's terminal, and the
# folder of static files that is the page, in ${PROJECT_BINARY_DIR}/site.
#
# The platform calls of the terminal layer and iconv are wrapped at link time by the files in
# src/console/terminal/web/; Asyncify lets the program wait for keys and pace its typing
# without blocking the page.
set(web_source_dir "${PROJECT_SOURCE_DIR}/web")
set(xterm_dir "${web_source_dir}/node_modules/@xterm/xterm")
if(NOT EXISTS "${xterm_dir}/lib/xterm.mjs")
  message(FATAL_ERROR "xterm.js is missing: run 'npm ci' in ${web_source_dir} first")
endif()

target_sources(bpconsult PRIVATE
  "${PROJECT_SOURCE_DIR}/src/console/terminal/web/web_terminal.cpp"
  "${PROJECT_SOURCE_DIR}/src/console/terminal/web/web_iconv.cpp")
target_link_libraries(bpconsult PRIVATE bpconsult_cp932)  # iconv's "CP932" (web_iconv.cpp)
# Exceptions work as in the native build; Emscripten would otherwise abort on any throw. The
# page is built for size: the WebAssembly is the most of what a visitor loads.
target_compile_options(bpconsult_core PRIVATE -fexceptions -Oz)
target_compile_options(bpconsult_cp932 PRIVATE -fexceptions -Oz)
target_compile_options(bpconsult PRIVATE -fexceptions -Oz)
set(wrapped_calls isatty read write poll nanosleep tcgetattr tcsetattr iconv_open iconv iconv_close)
list(TRANSFORM wrapped_calls PREPEND "-Wl,--wrap=")
# For size: emmalloc, the small allocator, and no file system (the program opens no file; its
# standard streams are the page's terminal).
# MODULARIZE: the page starts the program again (createProgram) without a reload, from the
# WebAssembly module it compiled once (instantiateWasm); arguments carries its command line.
# Asyncify instruments every function that may be on the stack while the program waits for a
# key or between the characters it types (page_read, page_wait_for_keys and page_sleep in
# web_terminal.cpp). With exceptions on, every call that may throw goes through an invoke_
# import and every indirect call might reach a wait, so it would instrument nearly all of the
# program. The functions below never wait, and left out they make bpconsult.wasm 36 kB smaller
# compressed (291.0 -> 255.0 kB). None of them reads a key, paces output or calls back into
# code that does: the terms and the knowledge as data, the knowledge's reading (its device's
# read_key gives nothing and its pause does nothing), the decision tables and their checks, the
# inference, the why and trace records, the texts built as strings, the console state, CP932
# conversion, and the standard library's strings, containers, allocator, formatting and
# exception support. What stays instrumented is what is on a wait path: the reader (Tokenizer,
# the term parser, the line buffer), the screen and its pacing, the devices, the menu, the
# consultation, the explanation and what-if screens, std::function's calls and the
# destructors that hand the terminal back. A wait inside a function listed here leaves the
# program stuck (with AnswerReader listed, the page's tour in tests/web/ times out).
set(asyncify_never_waits
  "bpconsult::Term::*"
  "bpconsult::Token::*"
  "bpconsult::OperatorTable::*"
  "bpconsult::Knowledge::*"
  "bpconsult::KnowledgeReading::*"
  "bpconsult::KnowledgeText::*"
  "bpconsult::Attribute::*"
  "bpconsult::AttributeValue::*"
  "bpconsult::AnswerSpace::*"
  "bpconsult::Outcome::*"
  "bpconsult::QuestionPurpose::*"
  "bpconsult::Value::*"
  "bpconsult::DecisionTable::*"
  "bpconsult::Frame::*"
  "bpconsult::FrameStep::*"
  "bpconsult::Condition::*"
  "bpconsult::ConditionStep::*"
  "bpconsult::ConclusionTrace::*"
  "bpconsult::Sensitivity::*"
  "bpconsult::Reach::*"
  "bpconsult::TableChecks::*"
  "bpconsult::Advice::*"
  "bpconsult::AnswerOutlook::*"
  "bpconsult::decision_table*"
  "bpconsult::check_tables*"
  "bpconsult::derive_conclusion*"
  "bpconsult::knowledge_terms*"
  "bpconsult::knowledge_text*"
  "bpconsult::built_in_knowledge*"
  "bpconsult::read_knowledge*"
  "bpconsult::ConsoleState::*"
  "bpconsult::Cp932ToUtf8::*"
  "std::__2::basic_string*"
  "std::__2::vector*"
  "std::__2::__tree*"
  "std::__2::map*"
  "std::__2::__libcpp_allocate*"
  "operator new*"
  "__cxxabiv1::*"
  "__cxa_*"
  "printf_core"
  "snprintf"
  "pop_arg"
  "__shgetc"
  "__wrap_iconv*"
  "std::__2::__split_buffer*"
  "std::__2::__vector_base*"
  "std::__2::allocator*"
  "void std::__2::allocator_traits*"
  "void std::__2::vector*"
  "void std::__2::__construct_range_forward*"
  "std::__2::pair*"
  "std::__2::__deque_base*"
  "std::__2::deque*"
  "void std::__2::deque*"
  "std::__2::set*"
  "void std::__2::set*"
  "std::__2::__hash_table*"
  "byn$mgfn-shared$std::__2::__split_buffer*"
  "byn$mgfn-shared$std::__2::__vector_base*"
  "byn$mgfn-shared$std::__2::vector*"
  "byn$mgfn-shared$std::__2::allocator*"
  "bpconsult::(anonymous namespace)::TermWriter::*"
  "bpconsult::typed_text*"
  "bpconsult::term_text*"
  "bpconsult::plain_term_text*"
  "bpconsult::word_text*"
  "bpconsult::message_text*"
  "bpconsult::knowledge_message*"
  "bpconsult::syntax_error_message*"
  "bpconsult::trace_text*"
  "bpconsult::trace_record*"
  "bpconsult::questions_behind*"
  "bpconsult::question_purpose*"
  "bpconsult::pair_term*"
  "bpconsult::echo_text*"
  "bpconsult::(anonymous namespace)::Reader*"
  "bpconsult::(anonymous namespace)::unused_text*"
  "bpconsult::(anonymous namespace)::outlook_text*"
  "bpconsult::(anonymous namespace)::value_text*"
  "bpconsult::(anonymous namespace)::pair_text*"
  "bpconsult::(anonymous namespace)::frame_name*"
  "bpconsult::(anonymous namespace)::frame_list*"
  "bpconsult::(anonymous namespace)::allowed_text*"
  "bpconsult::(anonymous namespace)::flatten*"
  "bpconsult::(anonymous namespace)::frames_of*"
  "bpconsult::(anonymous namespace)::holds_in*"
  "bpconsult::(anonymous namespace)::pair_name*"
  "bpconsult::(anonymous namespace)::value_name*"
  "bpconsult::(anonymous namespace)::write_table*"
  "bpconsult::(anonymous namespace)::is_value*"
  "bpconsult::(anonymous namespace)::join*"
  "bpconsult::(anonymous namespace)::list_elements*"
  "bpconsult::(anonymous namespace)::list_advice*"
  "bpconsult::(anonymous namespace)::list_answers*"
  "bpconsult::(anonymous namespace)::list_frames*"
  "bpconsult::(anonymous namespace)::never_changes*"
  "bpconsult::(anonymous namespace)::possible_frames*"
  "bpconsult::(anonymous namespace)::quoted_text*"
  "bpconsult::(anonymous namespace)::with_line_feeds*"
  "bpconsult::(anonymous namespace)::shown_value*")
list(TRANSFORM asyncify_never_waits PREPEND "\"")
list(TRANSFORM asyncify_never_waits APPEND "\"")
list(JOIN asyncify_never_waits ", " asyncify_never_waits)
set(asyncify_remove_file "${PROJECT_BINARY_DIR}/asyncify_never_waits.json")
file(WRITE "${asyncify_remove_file}" "[${asyncify_never_waits}]\n")
set_property(TARGET bpconsult APPEND PROPERTY LINK_DEPENDS "${asyncify_remove_file}")
target_link_options(bpconsult PRIVATE
  ${wrapped_calls}
  -fexceptions
  -Oz
  -sASYNCIFY
  "-sASYNCIFY_REMOVE=@${asyncify_remove_file}"
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=1
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  -sMODULARIZE=1
  -sEXPORT_NAME=createProgram
  -sINCOMING_MODULE_JS_API=[tty,onExit,onAbort,arguments,instantiateWasm]
  -sSUPPORT_LONGJMP=0)

set(site_dir "${PROJECT_BINARY_DIR}/site")
# The page's files: the one list of them, copied into the site and kept offline by its
# service worker (web/finish_site.mjs is given it), with the program's bpconsult.js and
# bpconsult.wasm and xterm.js (below).
set(site_files
  "${web_source_dir}/index.html"
  "${web_source_dir}/style.css"
  "${web_source_dir}/terminal.js"
  "${web_source_dir}/fit.js"
  "${web_source_dir}/page_tty.js"
  "${web_source_dir}/screen_text.js"
  "${web_source_dir}/manifest.webmanifest"
  "${web_source_dir}/favicon.ico"
  "${web_source_dir}/icon.svg"
  "${web_source_dir}/icon-192.png"
  "${web_source_dir}/icon-512.png"
  "${xterm_dir}/css/xterm.css")
# xterm.js as an ES module, which terminal.js imports: its module build, a quarter smaller
# compressed than the script build, given the name .js that every static host serves as
# JavaScript (a module served as anything else is refused).
set(xterm_module "${xterm_dir}/lib/xterm.mjs")
set(site_names bpconsult.js bpconsult.wasm xterm.js)
foreach(file IN LISTS site_files)
  get_filename_component(name "${file}" NAME)
  list(APPEND site_names "${name}")
endforeach()
find_program(BPCONSULT_NODE NAMES node nodejs REQUIRED)
# web/finish_site.mjs writes the service worker with the list and the digest of the files it
# keeps for offline use and the program's size into the page, then the .br and .gz twin of
# every file that compresses.
set(finish_site
  "${BPCONSULT_NODE}" "${web_source_dir}/finish_site.mjs" "${site_dir}" "${web_source_dir}/sw.js"
  ${site_names})
add_custom_command(TARGET bpconsult POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${site_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different
          "$<TARGET_FILE_DIR:bpconsult>/bpconsult.js" "$<TARGET_FILE_DIR:bpconsult>/bpconsult.wasm"
          ${site_files} "${site_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${xterm_module}" "${site_dir}/xterm.js"
  COMMAND ${finish_site}
  COMMENT "Laying out the page in ${site_dir}"
  VERBATIM)
# The page's own files are copied again when they change, without a new link.
add_custom_target(web_site ALL
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${site_files} "${site_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${xterm_module}" "${site_dir}/xterm.js"
  COMMAND ${finish_site}
  DEPENDS bpconsult ${site_files} "${xterm_module}" "${web_source_dir}/finish_site.mjs"
          "${web_source_dir}/sw.js"
  VERBATIM)
