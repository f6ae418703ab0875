// Printing of the schema tree: its expanded rows, as the pane shows them (lines, buttons,
// images, labels, the bold connection node) but on white, in stripes of whole rows under a
// header with the query window's title and above a footer with the date and "Page %d of %d".
// Each page's rows are painted by the pane's own row painter when the page prints, so no picture
// of the whole tree is ever made, however many rows it has.
//
// The printout holds at most the tree's first 1601 rows, as a grid's holds its first 1701: a page
// count in the hundreds serves no one. The rows and the width are taken when the printout is made; a page paints the rows the pane
// shows by then and leaves out those that have gone. Window thread only.
#pragma once

#include "query/PicturePrintout.h"

class CTVTreeView;

class CSchemaTreePrintout : public CPicturePrintout {
public:
    // The rows a printout holds at most.
    static constexpr int kMaxRows = 1601;

    CSchemaTreePrintout(CTVTreeView& tree, const wxString& header, const wxFont& titleFont, const wxFont& footerFont);

    // The header: the query window's title cut before its first " - ".
    static wxString MakeHeader(const wxString& title);

protected:
    int GetPictureRows() const override { return m_nRows; }
    int GetRowHeight() const override { return m_nRowHeight; }
    int GetPictureWidth() const override { return m_nWidth; }
    int GetCharWidth() const override { return m_nCharWidth; }
    void DrawStripe(wxDC& dc, const CPrintPageLayout::Stripe& stripe, const wxPoint& origin) override;

private:
    CTVTreeView& m_tree;
    int m_nRows;
    int m_nRowHeight;
    int m_nWidth;
    int m_nCharWidth;
};
