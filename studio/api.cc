// The API's requests. For now it answers only the list of stories, empty.
#include "studio/api.h"

namespace studio {

Api::Api(std::string run_dir) : run_dir_(std::move(run_dir)) {}

ApiResponse Api::Handle(const ApiRequest& request) {
  if (request.method == "GET" && request.path == "/api/stories")
    return {200, R"({"root":"config/Veldrin","config":false,"stories":[]})"};
  return {404, R"({"error":{"code":"not_found","message":"no such request"}})"};
}

}  // namespace studio
