/*
 * Serves a Properties collection from a vector of PropertyEntry values. Each GetItem wraps a copy
 * of one entry in a ListProperty, which reads and writes through that entry's own get and put
 * functions. Lookup by index or by name throws adErrItemNotFound when nothing matches.
 */
#include "PropertyList.h"

#include "OdbcError.h"

#include <strings.h>

namespace ado::detail {

namespace {

// Holds its entry by value, so a property already handed out keeps its entry after Refresh
// replaces the list.
class ListProperty final : public Property {
public:
    explicit ListProperty(PropertyEntry entry) : m_entry(std::move(entry)) {}

    std::string GetName() const override { return m_entry.name; }
    _variant_t GetValue() const override { return m_entry.get(); }
    void PutValue(const _variant_t& value) override
    {
        // An entry without a put function is read-only, so writing to it throws.
        if (!m_entry.put)
            ThrowAdo(adErrIllegalOperation, "Operation is not allowed in this context.");
        m_entry.put(value);
    }
    DataTypeEnum GetType() const override { return m_entry.type; }
    long GetAttributes() const override { return m_entry.attributes; }

private:
    PropertyEntry m_entry;
};

} // namespace

PropertyEntry PropertyEntry::Fixed(std::string name, DataTypeEnum type, _variant_t value)
{
    PropertyEntry entry;
    entry.name = std::move(name);
    entry.type = type;
    entry.attributes = adPropRead;
    // The value is captured by the lambda, so every read returns a copy of the same stored value.
    entry.get = [value = std::move(value)] { return value; };
    return entry;
}

// m_source is declared before m_items, so it is initialised first and can be called to fill the
// list.
PropertyList::PropertyList(Source source) : m_source(std::move(source)), m_items(m_source())
{
}

PropertyPtr PropertyList::GetItem(long index) const
{
    if (index < 0 || index >= GetCount())
        ThrowAdo(adErrItemNotFound, kNotFoundText);
    return std::make_shared<ListProperty>(m_items[static_cast<size_t>(index)]);
}

PropertyPtr PropertyList::GetItem(const std::string& name) const
{
    // Names match regardless of case, and when two entries share a name the first one wins.
    for (const PropertyEntry& entry : m_items)
        if (strcasecmp(entry.name.c_str(), name.c_str()) == 0)
            return std::make_shared<ListProperty>(entry);
    ThrowAdo(adErrItemNotFound, kNotFoundText);
}

} // namespace ado::detail
