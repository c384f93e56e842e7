/*
 * Builds the parts of a form post to the community server and judges its reply. The stored address
 * goes through EndpointUrl to become a full URL, Fields supplies the body, and Succeeded reads the
 * finished request.
 */
#include "screens/feedback_post.h"

#include "engine/prefs/preference_store.h"

std::string FeedbackPost::CommunityServer(const engine::PreferenceStore* store) {
    if (!store || !store->hasKey(COMMUNITY_SERVER_KEY))
        return std::string(DEFAULT_COMMUNITY_SERVER);
    return store->getString(COMMUNITY_SERVER_KEY, DEFAULT_COMMUNITY_SERVER);
}

std::string FeedbackPost::EndpointUrl(std::string_view communityServer, std::string_view path) {
    std::string base(communityServer);
    // The path brings its own leading slash, so "host:80//" becomes "host:80"; an address of
    // slashes alone ends up empty and yields no URL.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (base.empty())
        return {};
    // Searching backwards from position 0 tests the prefix only.
    if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0)
        base = "http://" + base;
    return base + std::string(path);
}

engine::HttpFormFields FeedbackPost::Fields(std::string_view name, std::string_view eMail,
                                            std::string_view message) {
    auto orUnknown = [](std::string_view s) { return s.empty() ? std::string("?") : std::string(s); };
    return {{"name", orUnknown(name)}, {"eMail", orUnknown(eMail)}, {"message", std::string(message)}};
}

bool FeedbackPost::Succeeded(const engine::HttpRequest& request) {
    return request.isDone() && request.succeeded() && request.body() == "OK";
}
