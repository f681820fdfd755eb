/*
 * Reduces a bitmap's colours to a palette with an octree, in which a level splits colours by one
 * more bit of red, green and blue and a leaf sums the pixels that reach it. BuildFromDib feeds
 * pixels one by one through AddColour and merges nodes with ReduceOnce whenever the leaves exceed
 * their limit, so the tree stays small however large the image. The per-level lists filled by
 * CreateNode let ReduceOnce find a deepest inner node without a search. WritePalette runs last and
 * turns the leaves into averages without changing the tree.
 */
#include "image/Quantizer.h"

#include <cstdlib>
#include <cstring>

#include "image/PxTypes.h"

// Sums are 64-bit so that a leaf gathering hundreds of millions of pixels
// still averages correctly.
struct CPxOctreeQuantizer::Node {
    uint32_t leaf;
    // The count and sums stay zero in an inner node until ReduceOnce merges its children into it.
    uint64_t pixelCount;
    uint64_t redSum;
    uint64_t greenSum;
    uint64_t blueSum;
    uint64_t alphaSum;
    Node* child[8];
    Node* next;  // link in its level's reducible list
};

namespace {

struct LeafColour {
    PxRGBQuad colour;
    uint64_t count;
};

}  // namespace

// Takes one bit of each channel, the highest at level 0, as a number 0..7 with red as its top bit.
// Red 200, green 100, blue 50 give 4 at level 0 and 6 at level 1. The level must be below 8.
uint32_t CPxOctreeQuantizer::ChildIndex(uint8_t red, uint8_t green, uint8_t blue, uint32_t level)
{
    const uint32_t mask = 128u >> level;
    const uint32_t shift = 7 - level;
    return (((red & mask) >> shift) << 2) | (((green & mask) >> shift) << 1) | ((blue & mask) >> shift);
}

// At least 16 leaves are kept even for a smaller palette; WritePalette then averages them down.
// The depth stops at 8 because a channel has no more bits.
CPxOctreeQuantizer::CPxOctreeQuantizer(uint32_t maxColours, uint32_t colourBits)
    : m_root(nullptr),
      m_leafCount(0),
      m_maxLeaves(maxColours < 16 ? 16 : maxColours),
      m_outputColours(maxColours),
      m_colourBits(colourBits > 7 ? 8 : colourBits)
{
    for (Node*& head : m_reducible)
        head = nullptr;
}

CPxOctreeQuantizer::~CPxOctreeQuantizer()
{
    FreeTree(m_root);
}

void CPxOctreeQuantizer::FreeTree(Node* node)
{
    if (!node)
        return;
    for (Node* child : node->child)
        FreeTree(child);
    free(node);
}

CPxOctreeQuantizer::Node* CPxOctreeQuantizer::CreateNode(uint32_t level)
{
    // Zeroed memory gives null children and empty sums; it pairs with free in FreeTree.
    Node* node = static_cast<Node*>(calloc(1, sizeof(Node)));
    if (!node)
        return nullptr;
    if (level == m_colourBits) {
        node->leaf = 1;
        ++m_leafCount;
    } else {
        node->next = m_reducible[level];
        m_reducible[level] = node;
    }
    return node;
}

void CPxOctreeQuantizer::AddColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    Node** slot = &m_root;
    for (uint32_t level = 0;; ++level) {
        if (!*slot) {
            *slot = CreateNode(level);
            // Out of memory: the colour is dropped rather than the tree lost.
            if (!*slot)
                return;
        }
        Node* node = *slot;
        // A merged node is a leaf above the full depth, so later pixels of its whole branch end
        // here too.
        if (node->leaf) {
            ++node->pixelCount;
            node->redSum += red;
            node->greenSum += green;
            node->blueSum += blue;
            node->alphaSum += alpha;
            return;
        }
        slot = &node->child[ChildIndex(red, green, blue, level)];
    }
}

bool CPxOctreeQuantizer::ReduceOnce()
{
    // The deepest level with an inner node is taken, so its children are all leaves and freeing
    // them leaves no dangling link in a list. Level 0, the root, is the last resort.
    uint32_t level = 0;
    for (uint32_t i = m_colourBits >= 1 ? m_colourBits - 1 : 0; i >= 1; --i) {
        if (m_reducible[i]) {
            level = i;
            break;
        }
    }
    Node* node = m_reducible[level];
    if (!node)
        return false;
    m_reducible[level] = node->next;

    uint32_t children = 0;
    for (Node*& child : node->child) {
        if (!child)
            continue;
        node->pixelCount += child->pixelCount;
        node->redSum += child->redSum;
        node->greenSum += child->greenSum;
        node->blueSum += child->blueSum;
        node->alphaSum += child->alphaSum;
        FreeTree(child);
        child = nullptr;
        ++children;
    }
    node->leaf = 1;
    // Three children become one leaf, a drop of 2. A node left childless by a failed allocation
    // adds one instead, through unsigned wraparound.
    m_leafCount -= children - 1;
    return true;
}

int32_t CPxOctreeQuantizer::BuildFromDib(const uint8_t* dib)
{
    if (!dib)
        return 0;
    PxBitmapInfoHeader header;
    memcpy(&header, dib, sizeof(header));
    const uint32_t depth = header.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24)
        return 0;
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biSize < sizeof(header))
        return 0;
    if (header.biClrUsed > 256 || (depth <= 8 && header.biClrUsed == 0))
        return 0;

    const uint64_t width = static_cast<uint64_t>(header.biWidth);
    // Rows are padded to four bytes: 5 pixels of 24 bits take 120 bits, hence 16 bytes.
    const uint64_t stride = (width * depth + 31) / 32 * 4;
    const uint8_t* rows = dib + header.biSize + static_cast<uint64_t>(header.biClrUsed) * 4;
    const uint8_t* palette = dib + 40;

    for (int32_t y = 0; y < header.biHeight; ++y) {
        const uint8_t* row = rows + stride * static_cast<uint64_t>(y);
        for (uint64_t x = 0; x < width; ++x) {
            if (depth == 24) {
                const uint8_t* p = row + x * 3;
                AddColour(p[2], p[1], p[0], 0);
            } else {
                uint32_t index;
                if (depth == 8)
                    index = row[x];
                else if (depth == 4)
                    index = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
                else
                    index = (row[x / 8] >> (7 - (x & 7))) & 1;
                // An index past the palette has no colour to count.
                if (index >= header.biClrUsed)
                    continue;
                const uint8_t* entry = palette + index * 4;
                AddColour(entry[2], entry[1], entry[0], entry[3]);
            }
            // Merging a node with a single child does not lower the count, so one pass may not be
            // enough.
            while (m_leafCount > m_maxLeaves)
                if (!ReduceOnce())
                    break;
        }
    }
    return 1;
}

uint32_t CPxOctreeQuantizer::WritePalette(PxRGBQuad* out) const
{
    if (!out || !m_root || m_outputColours == 0)
        return 0;

    // Equals the leaf limit, so every leaf left by BuildFromDib fits.
    const uint32_t capacity = m_outputColours >= 16 ? m_outputColours : 16;
    LeafColour* leaves = static_cast<LeafColour*>(calloc(capacity, sizeof(LeafColour)));
    if (!leaves)
        return 0;
    uint32_t count = 0;
    // Depth-first, children in index order 0..7: pushed in reverse.
    const Node* stack[9 * 8 + 1];
    uint32_t depth = 0;
    stack[depth++] = m_root;
    while (depth > 0) {
        const Node* node = stack[--depth];
        if (node->leaf) {
            // A leaf without pixels is skipped, which also avoids a division by zero.
            if (count < capacity && node->pixelCount > 0) {
                LeafColour& leaf = leaves[count++];
                leaf.count = node->pixelCount;
                leaf.colour.rgbRed = static_cast<uint8_t>(node->redSum / node->pixelCount);
                leaf.colour.rgbGreen = static_cast<uint8_t>(node->greenSum / node->pixelCount);
                leaf.colour.rgbBlue = static_cast<uint8_t>(node->blueSum / node->pixelCount);
                leaf.colour.rgbReserved = static_cast<uint8_t>(node->alphaSum / node->pixelCount);
            }
            continue;
        }
        for (int32_t i = 7; i >= 0; --i)
            if (node->child[i])
                stack[depth++] = node->child[i];
    }

    const uint32_t n = m_outputColours;
    uint32_t written = 0;
    if (n >= 16 || count <= n) {
        for (uint32_t i = 0; i < count && i < n; ++i)
            out[i] = leaves[i].colour;
        written = count < n ? count : n;
    } else {
        // Splits the leaves, in tree order, into n consecutive runs and averages each, weighted by
        // pixel count. Ten leaves for 4 colours give the runs 0-1, 2-4, 5-6 and 7-9.
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t from = j * count / n;
            const uint32_t to = (j + 1) * count / n;
            uint64_t r = 0, g = 0, b = 0, a = 0, total = 0;
            for (uint32_t k = from; k < to; ++k) {
                const LeafColour& leaf = leaves[k];
                r += leaf.colour.rgbRed * leaf.count;
                g += leaf.colour.rgbGreen * leaf.count;
                b += leaf.colour.rgbBlue * leaf.count;
                a += leaf.colour.rgbReserved * leaf.count;
                total += leaf.count;
            }
            PxRGBQuad& entry = out[j];
            entry.rgbRed = static_cast<uint8_t>(total ? r / total : 0);
            entry.rgbGreen = static_cast<uint8_t>(total ? g / total : 0);
            entry.rgbBlue = static_cast<uint8_t>(total ? b / total : 0);
            entry.rgbReserved = static_cast<uint8_t>(total ? a / total : 0);
        }
        written = n;
    }
    free(leaves);
    return written;
}
