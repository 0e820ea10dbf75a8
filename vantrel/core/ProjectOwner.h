#pragma once
// What the task store needs of the task document that owns it. The task document implements it; the store
// holds a plain pointer that the document sets and clears.
#include "platform/framework/InforObject.h"

#include <QList>

class CProjectOwner {
public:
    virtual ~CProjectOwner() = default;
    virtual void SetModifiedFlag(bool modified) = 0;
    // The layout list of the task's layout view; null while the task has no layout view.
    virtual QList<CInforDbObjectID>* GetLayoutList() = 0;
};
