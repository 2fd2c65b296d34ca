// The list of the node's PDO COB-IDs and the detail of the selected PDO, rebuilt from the library
// on every refresh.
#pragma once

struct DialogEnv;

// Caller buffers of the three read operations hold this many elements.
inline constexpr unsigned kLibraryBuffer = 10;

void RefreshPdoList(DialogEnv& env);
void ShowPdoDetail(DialogEnv& env);
void OnListTypeChanged(DialogEnv& env);
void OnPdoListChanged(DialogEnv& env);
