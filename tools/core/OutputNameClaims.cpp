/*
 * Keeps a job's outputs from colliding: every path is turned into a key by one function, and Claim
 * refuses a key already held by an input or an earlier output. Add the inputs before claiming,
 * because AddInput does not check outputs already granted.
 */
#include "tools/core/OutputNameClaims.h"

COutputNameClaims::COutputNameClaims(KeyProc key) : m_key(key ? key : &COutputNameClaims::FoldAscii) {}

std::string COutputNameClaims::FoldAscii(const std::string& path)
{
    std::string key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void COutputNameClaims::AddInputs(const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs)
        AddInput(input);
}

void COutputNameClaims::AddInput(const std::string& input)
{
    m_inputs.insert(m_key(input));
}

bool COutputNameClaims::Claim(const std::string& output)
{
    const std::string key = m_key(output);
    if (m_inputs.count(key) != 0 || m_outputs.count(key) != 0)
        return false;
    m_outputs.insert(key);
    return true;
}
