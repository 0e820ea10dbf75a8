#pragma once
// A document's markup lists: the loaded markup files in load order and the opinion store, whose slot n
// holds the opinion of serial n. Serials are dense (1 to the count) over the opinions of all files.
#include "pellion/PostilModel.h"

#include <vector>

namespace pellion {

class PELLION_EXPORT CPostilLists {
public:
    // Indexes up to this (or up to the count, when higher) reach a slot; beyond it the scratch slot 0.
    static constexpr int AccessorLimit = 1000;

    void Clear();

    // The slot of an index: its absolute value; an index past the limit gives slot 0. The store grows to
    // index + 200 slots when the index lies past its end.
    CPostilOpinion& GetOpinion(int index);
    int OpinionCount() const { return m_nCount; }
    // Puts the count back after a failed load: opinions read past it are no longer drawn or saved.
    void RestoreOpinionCount(int count) { m_nCount = count; }

    // Stores a copy as the next serial on the given page. Result 1.
    int AddOpinion(const CPostilOpinion& opinion, short displayMode, short page);
    // Appends an opinion read from a markup file, owned by that file and written by its reviewer.
    void AddReadOpinion(const CPostilOpinion& opinion, const CPostilFileInfo& file);
    // The slot with the same display mode, page and serial is replaced (or removed, the later opinions
    // renumbered); -1 when none matches.
    int UpdateOpinion(const CPostilOpinion& opinion);
    int RemoveOpinion(const CPostilOpinion& opinion);
    int FindSlot(short displayMode, short page, int serial) const;
    // The shown flag of the opinion's file; false when its file is not in the list.
    bool IsShown(const CPostilOpinion& opinion) const;

    // The last file with the main flag: new opinions and replies go there.
    CPostilFileInfo* MainFile();
    CPostilFileInfo* FileById(int id);
    CPostilFileInfo* FindFile(const QString& path);
    void MarkModified(int fileId);
    // The opinions of one file in serial order.
    std::vector<CPostilOpinion*> OpinionsOf(int fileId);

    std::vector<CPostilFileInfo> m_files;

private:
    std::vector<CPostilOpinion> m_opinions;
    int m_nCount = 0;
};

}  // namespace pellion
