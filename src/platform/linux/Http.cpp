#include "platform/linux/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace ordalux::Http {

namespace {

// libcurl is opened on the first request rather than linked: with its thirty-odd libraries
// (TLS, Kerberos, LDAP, SSH…) it would add about 6 MiB to every start of the program, which
// in a default build (no analytics relay, no update feed) never makes a request at all.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    bool loaded() const { return easyPerform != nullptr; }
};

template <class F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The library, opened and initialised once; nothing loaded when it is missing.
const Curl& curlLibrary() {
    static Curl curl;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        Curl found;
        if (bind(library, "curl_global_init", found.globalInit) &&
            bind(library, "curl_easy_init", found.easyInit) &&
            bind(library, "curl_easy_cleanup", found.easyCleanup) &&
            bind(library, "curl_easy_setopt", found.easySetopt) &&
            bind(library, "curl_easy_getinfo", found.easyGetinfo) &&
            bind(library, "curl_easy_strerror", found.easyStrerror) &&
            bind(library, "curl_slist_append", found.slistAppend) &&
            bind(library, "curl_slist_free_all", found.slistFreeAll) &&
            bind(library, "curl_easy_perform", found.easyPerform) &&
            found.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
            curl = found;
        }
    });
    return curl;
}

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (transfer->body.size() + n > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

Response perform(const std::string& url, const std::string* postBody, std::size_t maxBytes, Duration timeout,
                 const std::atomic<bool>* cancel) {
    Response response;
    if (!isAllowedURL(url)) {
        response.error = "address refused (https only)";
        return response;
    }
    const Curl& lib = curlLibrary();
    if (!lib.loaded()) {
        response.error = "HTTP client unavailable (libcurl.so.4 cannot be loaded)";
        return response;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib.easyInit(), lib.easyCleanup);
    if (!curl) {
        response.error = "HTTP client unavailable";
        return response;
    }
    Transfer transfer{{}, maxBytes, false, cancel};
    const long timeoutMs =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
    CURL* h = curl.get();
    lib.easySetopt(h, CURLOPT_URL, url.c_str());
    lib.easySetopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
    lib.easySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
    lib.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    lib.easySetopt(h, CURLOPT_WRITEFUNCTION, collect);
    lib.easySetopt(h, CURLOPT_WRITEDATA, &transfer);
    lib.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(h, CURLOPT_XFERINFOFUNCTION, progress);
    lib.easySetopt(h, CURLOPT_XFERINFODATA, &transfer);
    lib.easySetopt(h, CURLOPT_USERAGENT, "Ordalux");
    curl_slist* headers = nullptr;
    if (postBody) {
        headers = lib.slistAppend(headers, "Content-Type: application/json");
        headers = lib.slistAppend(headers, "Expect:");  // no 100-continue round trip
        lib.easySetopt(h, CURLOPT_HTTPHEADER, headers);
        lib.easySetopt(h, CURLOPT_POSTFIELDS, postBody->data());
        lib.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    }
    const CURLcode code = lib.easyPerform(h);
    lib.slistFreeAll(headers);
    lib.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    if (transfer.tooLarge) {
        response.error = "answer too large";
    } else if (code != CURLE_OK) {
        response.error = lib.easyStrerror(code);
    }
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace

bool isAllowedURL(std::string_view url) {
    if (url.starts_with("https://")) return url.size() > 8;
    for (std::string_view host : {"http://127.0.0.1", "http://[::1]", "http://localhost"}) {
        if (!url.starts_with(host)) continue;
        const std::string_view rest = url.substr(host.size());
        return rest.empty() || rest[0] == ':' || rest[0] == '/';
    }
    return false;
}

Response get(const std::string& url, std::size_t maxBytes, Duration timeout,
             const std::atomic<bool>* cancel) {
    return perform(url, nullptr, maxBytes, timeout, cancel);
}

Response postJSON(const std::string& url, const std::string& body, Duration timeout,
                  const std::atomic<bool>* cancel) {
    return perform(url, &body, 64 * 1024, timeout, cancel);
}

}  // namespace ordalux::Http
