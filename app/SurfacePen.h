// CSurfacePen: how the anti-aliased drawing surface ends and joins its lines,
// and the dash pattern of its single lines.
#pragma once

#include <windows.h>
#include <vector>

class CSurfacePen
{
public:
    // Cap codes.
    enum { CapRound = 0, CapSquare = 1, CapFlat = 2 };
    // Join codes; JoinMiterRevert falls back to a plain miter beyond the limit.
    enum { JoinRound = 0, JoinBevel = 1, JoinMiter = 2, JoinMiterRevert = 3 };

    CSurfacePen() = default;
    virtual ~CSurfacePen() = default;

    // Takes the other pen's cap, join and dash offset and appends its dash
    // pairs after this pen's own.
    virtual void Assign(CSurfacePen pen)
    {
        m_cap = pen.m_cap;
        m_join = pen.m_join;
        m_dashOffset = pen.m_dashOffset;
        for (size_t i = 0; i < pen.m_dashes.size(); i++)
            AddDash(pen.m_dashes[i], pen.m_gaps[i]);
    }

    void AddDash(WORD dash, WORD gap)
    {
        m_dashes.push_back(dash);
        m_gaps.push_back(gap);
    }

    // A pen without dash pairs draws solid lines.
    bool IsDashed() const { return !m_dashes.empty() && !m_gaps.empty(); }

    BYTE m_cap = CapRound;
    BYTE m_join = JoinRound;
    WORD m_dashOffset = 0;
    // Entry i of both lists is dash pair i; AddDash keeps them equally long.
    std::vector<WORD> m_dashes;
    std::vector<WORD> m_gaps;
};
