/*
 * Opens and closes the recordsets of one batch. Opening waits until pending cancels are out, then
 * either lists a schema or runs the batch text on the block's connection. Closing swallows COM
 * errors, so a failed close never changes the batch's outcome.
 */
#include "ExecutionBlock.h"

namespace {

void CloseQuietly(const ado::RecordsetPtr& rs)
{
    try {
        if (rs && rs->GetState() != ado::adStateClosed)
            rs->Close();
    } catch (const _com_error&) {
        // The batch's outcome is already decided; a recordset that will not close goes with its statement.
    }
}

} // namespace

void OpenBatchResult(const CExecutionBlock& block, ado::RecordsetPtr& rs, _variant_t& recordsAffected)
{
    if (block.state->IsStopRequested() || !block.workerExecutes)
        return;
    block.state->WaitForCancelsOut();
    // A stop that arrives during the wait still keeps the batch from running.
    if (block.state->IsStopRequested())
        return;
    if (IsSchemaListKind(block.queryKind))
        rs = block.connection->OpenSchema(static_cast<ado::SchemaEnum>(block.queryKind));
    else
        rs = block.connection->Execute(block.batch, &recordsAffected, ado::adCmdText);
}

void CloseBatchRecordsets(const CExecutionBlock& block, const ado::RecordsetPtr& rs)
{
    CloseQuietly(rs);
    // block.recordset may be the same object as rs; it is closed only when it differs.
    if (rs != block.recordset)
        CloseQuietly(block.recordset);
}
