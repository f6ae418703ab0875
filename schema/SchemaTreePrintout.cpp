/*
 * Reports the schema tree's row count, row height, width and character width to the picture
 * printout, all taken when the printout is made, and paints each stripe the layout asks for
 * through the tree's own row painter.
 */
#include "SchemaTreePrintout.h"

#include "TVTreeView.h"

#include <wx/dc.h>

#include <algorithm>

CSchemaTreePrintout::CSchemaTreePrintout(CTVTreeView& tree, const wxString& header, const wxFont& titleFont,
                                         const wxFont& footerFont)
    : CPicturePrintout(header, titleFont, footerFont), m_tree(tree),
      m_nRows(static_cast<int>(std::min(tree.Tree().VisibleRows().size(), static_cast<size_t>(kMaxRows)))),
      m_nRowHeight(tree.GetLineHeight()), m_nWidth(tree.MeasureRowsWidth(m_nRows)), m_nCharWidth(std::max(tree.GetCharWidth(), 1))
{
}

wxString CSchemaTreePrintout::MakeHeader(const wxString& title)
{
    const int cut = title.Find(" - ");
    // For "Query1 - Server", cut is 6 and the header is "Query1". A title without " - " stays
    // whole.
    return cut == wxNOT_FOUND ? title : title.Left(static_cast<size_t>(cut));
}

void CSchemaTreePrintout::DrawStripe(wxDC& dc, const CPrintPageLayout::Stripe& stripe, const wxPoint& origin)
{
    if (stripe.rowCount <= 0 || stripe.width <= 0)
        return;
    const wxRect area(origin, wxSize(stripe.width, stripe.rowCount * m_nRowHeight));
    wxDCClipper clip(dc, area);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(area);
    // The stripe's rows are painted stripe.x further left, so that slice of the rows lands at the
    // origin, and the clipper keeps it inside the white area.
    m_tree.PaintRows(dc, stripe.firstRow, stripe.rowCount, wxPoint(origin.x - stripe.x, origin.y));
}
