#pragma once
// What a request handle shows. Main thread only; the worker's side lives in HttpJob.
#include <memory>
#include <string>

#include "engine/http/detail/http_job.h"
#include "engine/http/http_request.h"

namespace engine::detail {

struct HttpRequestState {
    bool done = false;
    bool ok = false;
    int status = 0;
    std::string body;
    std::string error;
    std::shared_ptr<HttpJob> job;  // while it runs: what cancel() aborts
    HttpCallback onDone;

    void fail(std::string why) {
        done = true;
        ok = false;
        error = std::move(why);
        job.reset();
    }
};

}  // namespace engine::detail
