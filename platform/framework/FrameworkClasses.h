#pragma once
// The framework's classes that can be created by name (from task files).
#include <vector>

struct CRuntimeClass;

std::vector<const CRuntimeClass*> FrameworkCreatableClasses();
