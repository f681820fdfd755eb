// Octree colour quantizer: derives a palette of at most a given number of
// colours from a packed bitmap. The batch tools and the PSD reader build a
// palette with it and then call CPxImage::ReduceDepth with that palette.
#ifndef ORVANE_IMAGE_QUANTIZER_H
#define ORVANE_IMAGE_QUANTIZER_H

#include <cstdint>

#include "image/PxTypes.h"

class CPxOctreeQuantizer {
public:
    // colourBits is the tree depth; values above 7 (taken as unsigned, so
    // also negative ones) mean 8. The tree keeps at most max(maxColours, 16)
    // leaves; WritePalette writes at most maxColours entries.
    CPxOctreeQuantizer(uint32_t maxColours, uint32_t colourBits);
    virtual ~CPxOctreeQuantizer();

    // dib: a packed bitmap (header, biClrUsed palette entries, bottom-up
    // rows) of depth 1, 4, 8 or 24 with positive width and height. Returns 1
    // when its colours were added, 0 for any other bitmap (tree unchanged).
    int32_t BuildFromDib(const uint8_t* dib);

    // Writes the palette into out, which has room for the output colour
    // count; returns the number of entries written.
    uint32_t WritePalette(PxRGBQuad* out) const;

    uint32_t LeafCount() const { return m_leafCount; }

    // Child index of a colour at tree level `level` (0 = root).
    static uint32_t ChildIndex(uint8_t red, uint8_t green, uint8_t blue, uint32_t level);

private:
    struct Node;

    CPxOctreeQuantizer(const CPxOctreeQuantizer&) = delete;
    CPxOctreeQuantizer& operator=(const CPxOctreeQuantizer&) = delete;

    void AddColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    Node* CreateNode(uint32_t level);
    bool ReduceOnce();
    static void FreeTree(Node* node);

    Node* m_root;
    uint32_t m_leafCount;
    Node* m_reducible[9];
    uint32_t m_maxLeaves;
    uint32_t m_outputColours;
    uint32_t m_colourBits;
};

#endif
