/*
 * Fills a query window's settings from a settings store, reading each one once, in the
 * constructor.
 */
#include "QueryWindowSettings.h"

#include "common/SettingsTable.h"

// m_bStopOnError takes the DoNotExecContinuously entry, and the batch separator is the only
// setting read through its own reader rather than ReadInt.
CQueryWindowSettings::CQueryWindowSettings(CSettingsStore& store)
    : m_bMsAccuracy(settings::ReadInt(settings::MsAccuracy, store)),
      m_bAutoCommit(settings::ReadInt(settings::AutoCommit, store)),
      m_bDisplayDbmsVer(settings::ReadInt(settings::DisplayDbmsVer, store)),
      m_bStopOnError(settings::ReadInt(settings::DoNotExecContinuously, store)),
      m_strBatchSeparator(settings::ReadBatchSeparatorSetting(store)),
      m_nCacheSize(settings::ReadInt(settings::CacheSize, store)),
      m_bUseQuotedIdentifiers(settings::ReadInt(settings::UseQI, store)),
      m_bBeep(settings::ReadInt(settings::Beep, store)),
      m_bResultsInTextWarning(settings::ReadInt(settings::ResultsInTextWarning, store))
{
}
