// A Properties collection over a list of entries, each with its own way of reading (and, when
// writable, writing) its value: the collection of Commands, Recordsets and Fields. Refresh
// builds the list again from its source.
//
// Threads: as the object the collection belongs to. Errors: GetItem throws adErrItemNotFound;
// a value that cannot be read throws from Property::GetValue; writing a read-only one throws
// adErrIllegalOperation.
#pragma once

#include "Ado.h"

#include <functional>
#include <string>
#include <vector>

namespace ado::detail {

struct PropertyEntry {
    std::string name;
    DataTypeEnum type = adEmpty;
    long attributes = adPropRead;
    std::function<_variant_t()> get;
    std::function<void(const _variant_t&)> put; // empty for a read-only property

    // A read-only entry holding its value.
    static PropertyEntry Fixed(std::string name, DataTypeEnum type, _variant_t value);
};

class PropertyList final : public Properties {
public:
    using Source = std::function<std::vector<PropertyEntry>()>;

    // Reads the list from source now (exceptions of source pass through).
    explicit PropertyList(Source source);

    long GetCount() const override { return static_cast<long>(m_items.size()); }
    PropertyPtr GetItem(long index) const override;
    PropertyPtr GetItem(const std::string& name) const override;
    void Refresh() override { m_items = m_source(); }

private:
    Source m_source;
    std::vector<PropertyEntry> m_items;
};

} // namespace ado::detail
