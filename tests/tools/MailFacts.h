// What tests/tools/mail_parse.py reports of a message, its "key<TAB>value"
// lines, by key: for the native and the Winelib mail tests alike.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mailtest {

typedef std::multimap<std::string, std::string> MailFacts;

inline MailFacts ParseMailFacts(const std::string& output)
{
    MailFacts facts;
    for (size_t start = 0; start < output.size();)
    {
        size_t end = output.find('\n', start);
        std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            facts.emplace(line.substr(0, tab), line.substr(tab + 1));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return facts;
}

// Every value of a key, in the order reported.
inline std::vector<std::string> All(const MailFacts& facts, const std::string& key)
{
    std::vector<std::string> values;
    auto range = facts.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

} // namespace mailtest
