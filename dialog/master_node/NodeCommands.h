// The Add Node and Remove Node commands.
#pragma once

struct DialogEnv;

void OnAddNode(DialogEnv& env);
void OnRemoveNode(DialogEnv& env);
