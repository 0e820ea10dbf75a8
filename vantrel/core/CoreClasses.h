#pragma once
// Makes the stored classes of task files known by name, so that reading a task file can create them.
// Call once at start-up, before any task file is read.
void RegisterCoreClasses();
