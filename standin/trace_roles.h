// The runtime interface calls a body makes on this thread, read from the
// stand-in's trace (xhTraceBegin, standin/xpphost.h), with handles renamed
// by the role they play so that two runs compare.
#ifndef CSX_STANDIN_TRACE_ROLES_H
#define CSX_STANDIN_TRACE_ROLES_H

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "standin/xpphost.h"

namespace xh {

/* The runtime interface calls body makes on this thread, separated by spaces. */
template <typename Body> std::string traced(Body&& body) {
    xhTraceBegin();
    body();
    int n = xhTraceEnd();
    std::string names;
    for (int i = 0; i < n; ++i)
        names += (i ? " " : "") + std::string(xhTraceName(i));
    return names;
}

/* Trace entries with each handle named by its role: the first container
 * handle met is h1, the next new one h2, and so on; memory handles m1, ...,
 * parameter lists L1, ... So two traces that use their handles alike read
 * the same, whatever numbers the runtime issued. */
inline std::string rolesOf(const std::vector<std::string>& calls) {
    std::map<std::string, std::string> names;
    int counts[3] = {0, 0, 0};
    std::string all;
    for (const std::string& call : calls) {
        all += all.empty() ? "" : " ";
        for (size_t i = 0; i < call.size();) {
            const char* marks = "#@&";
            const char* mark = std::strchr(marks, call[i]);
            if (!mark || !call[i]) {
                all += call[i++];
                continue;
            }
            size_t end = call.find_first_not_of("0123456789ABCDEF", i + 1);
            if (end == std::string::npos)
                end = call.size();
            std::string raw = call.substr(i, end - i);
            auto found = names.find(raw);
            if (found == names.end()) {
                int kind = static_cast<int>(mark - marks);
                found = names.emplace(raw, "hmL"[kind] + std::to_string(++counts[kind])).first;
            }
            all += found->second;
            i = end;
        }
    }
    return all;
}

/* The runtime interface calls body makes on this thread, with their
 * arguments and handles by role, separated by spaces. */
template <typename Body> std::string tracedCalls(Body&& body) {
    xhTraceBegin();
    body();
    int n = xhTraceEnd();
    std::vector<std::string> calls;
    for (int i = 0; i < n; ++i)
        calls.push_back(xhTraceCall(i));
    return rolesOf(calls);
}

} // namespace xh

#endif
