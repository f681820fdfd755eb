// The output paths a batch job has claimed: an output may not replace one of
// the job's inputs nor a file the same job wrote before (a.bmp and a.png
// both named a.jpg, or an output folder equal to the input folder).
#ifndef ORVANE_TOOLS_CORE_OUTPUTNAMECLAIMS_H
#define ORVANE_TOOLS_CORE_OUTPUTNAMECLAIMS_H

#include <set>
#include <string>
#include <vector>

class COutputNameClaims {
public:
    // Turns a path into the form two spellings of one file share. The
    // default folds ASCII letters only; the Win32 side passes one that also
    // resolves the full path and folds by the ANSI code page.
    typedef std::string (*KeyProc)(const std::string& path);

    explicit COutputNameClaims(KeyProc key = nullptr);

    // The job's inputs, which no output may replace.
    void AddInputs(const std::vector<std::string>& inputs);
    void AddInput(const std::string& input);
    // True, and the path claimed, when no input and no earlier output has
    // it; false leaves the claims as they were.
    bool Claim(const std::string& output);

    static std::string FoldAscii(const std::string& path);

private:
    KeyProc m_key;
    std::set<std::string> m_inputs;
    std::set<std::string> m_outputs;
};

#endif
