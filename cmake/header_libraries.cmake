# Header-only libraries of the tools, from Debian's packages: CLI11
# (libcli11-dev) for veldrin's command line, nlohmann/json
# (nlohmann-json3-dev), and Boost.Beast with Boost.Asio (libboost1.81-dev) for
# the studio's HTTP server. The plugins use none of them. The mingw toolchain
# searches only its own root, and /usr/include must not go onto its include
# path (it holds glibc's headers), so the Windows build sees these libraries
# through a folder of its own that links to them alone.
if(WIN32)
  set(header_libraries_dir ${CMAKE_BINARY_DIR}/header-libraries)
  file(MAKE_DIRECTORY ${header_libraries_dir})
  foreach(dir CLI nlohmann boost)
    if(NOT EXISTS /usr/include/${dir})
      message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${header_libraries_dir}/${dir} SYMBOLIC)
  endforeach()
  foreach(name cli11_headers json_headers beast_headers)
    add_library(${name} INTERFACE)
    target_include_directories(${name} SYSTEM INTERFACE ${header_libraries_dir})
  endforeach()
  # Asio wants to know the oldest Windows it runs on, and Winsock's libraries.
  target_compile_definitions(beast_headers INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(beast_headers INTERFACE ws2_32 mswsock)
else()
  find_package(CLI11 2 REQUIRED)
  add_library(cli11_headers INTERFACE)
  target_link_libraries(cli11_headers INTERFACE CLI11::CLI11)
  find_package(nlohmann_json 3 REQUIRED)
  add_library(json_headers INTERFACE)
  target_link_libraries(json_headers INTERFACE nlohmann_json::nlohmann_json)
  find_package(Boost 1.81 REQUIRED)
  add_library(beast_headers INTERFACE)
  target_link_libraries(beast_headers INTERFACE Boost::headers)
endif()
