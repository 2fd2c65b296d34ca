// The slot, bit-rate and node selections, and the Initial Master and Shutdown commands.
#pragma once

struct DialogEnv;

void OnSlotChanged(DialogEnv& env);
void OnBaudChanged(DialogEnv& env);
void OnNodeChanged(DialogEnv& env);
void OnInitMaster(DialogEnv& env);
void OnShutdown(DialogEnv& env);
