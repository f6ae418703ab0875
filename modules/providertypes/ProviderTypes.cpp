/*
 * Implements IProviderTypes::Display. It hands the caller's connection to the dialog, loads the
 * provider types before any window exists, then shows the dialog modally. A _com_error is
 * described by the connection's ADO errors when there are any, otherwise by the COM error itself.
 * Any other exception gets a generic text. Both paths return through RaiseError.
 */
#include "ProviderTypes.h"

#include "ProviderTypesDlg.h"

#include "common/ErrorText.h"

HRESULT CProviderTypes::Display(IDispatch* conn)
{
    // A null connection returns E_POINTER without leaving error information.
    if (!conn)
        return E_POINTER;
    try {
        CProviderTypesDlg dlg;
        dlg.SetConnection(conn);
        // Errors left by the caller's earlier work must not describe a failure here.
        ComPtr<ado::_Connection> connection;
        if (SUCCEEDED(conn->QueryInterface(ado::IID__Connection, connection.AsOut())))
            if (ado::ConnectionPtr c = connection->GetConnection())
                c->GetErrors()->Clear();
        const HRESULT hr = dlg.LoadProviderTypes();
        // A failing result goes down the same path as a thrown _com_error.
        if (FAILED(hr))
            throw _com_error(hr);
        dlg.DoModal();
        return hr;
    } catch (const _com_error& e) {
        wxString description;
        try {
            ComPtr<ado::_Connection> connection;
            if (SUCCEEDED(conn->QueryInterface(ado::IID__Connection, connection.AsOut())))
                FormatAdoErrors(connection->GetConnection().get(), false, description);
            connection.Release();
        } catch (const std::exception&) {
            // If collecting the ADO errors fails, the COM error's own text is used instead.
            description.clear();
        }
        if (description.empty())
            FormatComError(e, description);
        return RaiseError(description.utf8_string());
    } catch (...) {
        return RaiseError(tamsel::kErrorsOccurred);
    }
}

// The library's class factory, self-registration and whether it can be let go.
TORVANE_EXPORT_PLUGIN_CLASS(CProviderTypes)
