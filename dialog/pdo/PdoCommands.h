// The seven PDO commands: read their fields, call the library, then refresh the views or report.
#pragma once

struct DialogEnv;

void OnInstallPdo(DialogEnv& env);
void OnRemovePdo(DialogEnv& env);
void OnDynamicPdo(DialogEnv& env);
void OnChangePdoId(DialogEnv& env);
void OnSetTxType(DialogEnv& env);
void OnSetEntryNo(DialogEnv& env);
void OnSetEventTimer(DialogEnv& env);
