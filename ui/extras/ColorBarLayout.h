// Geometry of the colour bar: how many columns and rows its palette takes,
// how tall its extra rows are, where each cell goes, how cells are fitted
// to a control's rectangle and how many columns a control gets. Free
// functions of their inputs, so that they are tried without windows.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

// The grid of palette cells: columns in cx, rows in cy.
// `dockedStandalone`: a bar of its own that is docked (not floating);
// `horizontal`: the horizontal size is asked for.
CSize ColorGridColumnsAndRows(int colorCount, int columns, int rowsDockHorz, int columnsDockVert,
                              BOOL dockedStandalone, BOOL horizontal);

// What the extra rows and the size depend on.
struct ColorBarMetrics
{
    CSize cell = CSize(17, 16);
    int rowHeight = 24;  // a wide row: cell height x 3 / 2
    int vertMargin = 4;
    int horzMargin = 4;
    BOOL hasAutomatic = FALSE;
    BOOL hasMoreColors = FALSE;
    // The document section exists (caption and colours) and is shown.
    BOOL documentsShown = FALSE;
    int documentCount = 0;
};

// Height of the automatic row, the more-colours row and the document
// section for that many columns.
int ColorBarExtraHeight(const ColorBarMetrics& metrics, int columns);
// The bar's content size for a grid of columns x rows.
CSize ColorBarContentSize(const ColorBarMetrics& metrics, int columns, int rows);

enum ColorCellKind
{
    colorCellSeparator,
    colorCellAutomatic,
    colorCellMoreColors,
    colorCellCaption,
    colorCellColor,
    colorCellCustom,
};

struct ColorCellInfo
{
    ColorCellKind kind;
    BOOL document;  // belongs to the document section (caption included)
    COLORREF color;
};

struct ColorLayoutInput
{
    CRect client;
    int horzOffset = 0;
    int vertOffset = 0;
    ColorBarMetrics metrics;
    COLORREF selected = static_cast<COLORREF>(-1);
    // The bar floats, or shows document colours even while docked.
    BOOL showDocuments = TRUE;
};

// One rectangle per cell, in the cells' order; an empty rectangle hides
// the cell (a second separator in a row, a hidden document cell, the
// custom-colour cell while a palette colour or the automatic entry is
// selected).
std::vector<CRect> LayoutColorCells(const std::vector<ColorCellInfo>& cells, const ColorLayoutInput& input);

// Fitting the cells to a control's client size. Cell sides never go below
// one pixel, however small the control; offsets never below 0.
struct ColorFitResult
{
    CSize cell;
    int rowHeight;
    int horzOffset;
    int vertOffset;
};
ColorFitResult FitColorCellsToClient(const ColorBarMetrics& metrics, int columns, int rows, CSize client,
                                     BOOL square, BOOL centre);

// The column count a control of that size gets for `colorCount` colours
// (20 when 0 or less): -1 leaves the choice to the grid rule.
int ColorControlColumns(int colorCount, CSize rectangle);
