#pragma once
// What the kit's two libcurl clients (Mailer, HttpForm) share: the library's
// one-time start and owners of its handles.
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kit::curlsupport {

inline void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// Appends a line to a curl list held by `list`.
inline void append(List &list, const char *line) { list.reset(curl_slist_append(list.release(), line)); }

} // namespace kit::curlsupport
