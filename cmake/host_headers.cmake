# Header-only libraries of the tools, from Debian's packages: Boost.Beast and
# Boost.Asio (libboost1.81-dev) for the studio's HTTP server, nlohmann/json
# (nlohmann-json3-dev). The mingw toolchain searches only its own root, and
# /usr/include must not go onto its include path (it holds glibc's headers),
# so the Windows build sees these libraries through a folder of its own that
# links to them alone.
if(WIN32)
  set(host_headers_dir ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${host_headers_dir})
  foreach(dir boost nlohmann)
    if(NOT EXISTS /usr/include/${dir})
      message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${host_headers_dir}/${dir} SYMBOLIC)
  endforeach()
  add_library(json_headers INTERFACE)
  target_include_directories(json_headers SYSTEM INTERFACE ${host_headers_dir})
  add_library(beast_headers INTERFACE)
  target_include_directories(beast_headers SYSTEM INTERFACE ${host_headers_dir})
  # Asio wants to know the oldest Windows it runs on, and Winsock's libraries.
  target_compile_definitions(beast_headers INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(beast_headers INTERFACE ws2_32 mswsock)
else()
  find_package(nlohmann_json 3 REQUIRED)
  add_library(json_headers INTERFACE)
  target_link_libraries(json_headers INTERFACE nlohmann_json::nlohmann_json)
  find_package(Boost 1.81 REQUIRED)
  add_library(beast_headers INTERFACE)
  target_link_libraries(beast_headers INTERFACE Boost::headers)
endif()
