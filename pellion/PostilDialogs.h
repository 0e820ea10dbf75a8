#pragma once
// The markup dialogs: opinion (102), leader region (130), reply (132), all replies of a page (135), reviewer
// filter (209), and the font list of the opinion dialog. Each works on what it is given and writes back
// only on OK.
#include "pellion/PostilModel.h"

#include <QComboBox>
#include <QDialog>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace pellion {

struct CPostilFileInfo;

// Quick states and leader regions in their list order.
PELLION_EXPORT QStringList QuickStateNames();
PELLION_EXPORT QStringList RegionNames();

// Typed line breaks are kept as CR LF, as the peers' edit controls write them.
QString StoredLineBreaks(const QString& typed);
QString TypedLineBreaks(const QString& stored);

// The installed font families and the Chinese faces mapped to them; a face with several scripts is listed
// once per script as "face (script)", with the script names stored font names carry.
class PELLION_EXPORT CFontList : public QComboBox {
    Q_OBJECT
public:
    explicit CFontList(QWidget* parent);
    // Refills the list and selects the remembered text again by prefix (or keeps it as the edit text).
    void Fill();
    // An entry of the list is chosen (a typed name is not).
    bool HasSelection() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class PELLION_EXPORT COpinionDialog : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 102, IDC_AUTHOR = 1074, IDC_TIME = 1075, IDC_TEXT = 1077, IDC_SETTINGS = 1062, IDC_REGION = 1063,
        IDC_HEIGHT = 1065, IDC_FONT = 1066,
    };
    struct Fields {
        QString author, time, text, font, height, region;
    };
    COpinionDialog(QWidget* parent, Fields& fields);

public slots:
    void accept() override;

private:
    Fields& m_fields;
    QPlainTextEdit* m_text;
    QComboBox* m_region;
    QComboBox* m_height;
    CFontList* m_font;
};

class PELLION_EXPORT CLeaderRegionDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 130, IDC_RADIUS_X = 1000, IDC_RADIUS_Y = 1001, IDC_REGION = 1051 };
    explicit CLeaderRegionDialog(QWidget* parent);
    // The chosen region kind and radii, read on OK.
    CPostilLeaderPoint Point() const { return m_point; }

public slots:
    void accept() override;

private:
    QLineEdit* m_x;
    QLineEdit* m_y;
    QComboBox* m_region;
    CPostilLeaderPoint m_point;
};

class PELLION_EXPORT CReplyDialog : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 132, IDC_AUTHOR = 1078, IDC_TIME = 1053, IDC_TEXT = 203, IDC_REPLIES = 1072, IDC_REPLIER = 1064,
        IDC_REPLY_TIME = 1067, IDC_STATE = 1052, IDC_REPLY_TEXT = 1070, IDC_SETTINGS = 1055, IDC_ADD = 3,
        IDC_CHANGE = 4, IDC_SUBMIT = 5,
    };
    // `result` starts as the opinion's replies and becomes the working list at each 提交.
    CReplyDialog(QWidget* parent, const CPostilOpinion& opinion, const QString& replier,
                 std::vector<CPostilReply>& result);

private:
    CPostilReply EditedReply(const QString& time) const;
    void Add();
    void Change();
    void Submit();
    void ShowReply();
    void ShowList(const std::vector<CPostilReply>& replies);

    std::vector<CPostilReply>& m_result;
    std::vector<CPostilReply> m_working;
    QString m_strReplier;
    QTreeWidget* m_list;
    QLineEdit* m_replier;
    QLineEdit* m_time;
    QComboBox* m_state;
    QPlainTextEdit* m_text;
};

class PELLION_EXPORT CAllRepliesDialog : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 135, IDC_OPINIONS = 1079, IDC_AUTHOR = 1069, IDC_TIME = 202, IDC_TEXT = 1049, IDC_REPLIES = 204,
        IDC_REPLIER = 1073, IDC_REPLY_TIME = 1080, IDC_STATE = 1076, IDC_REPLY_TEXT = 1050,
    };
    CAllRepliesDialog(QWidget* parent, std::vector<CPostilOpinion> opinions);

private:
    void ShowOpinion(int row);
    void ShowReply(int row);

    std::vector<CPostilOpinion> m_opinions;
    int m_nOpinion = -1;
    QTreeWidget* m_opinionList;
    QTreeWidget* m_replyList;
    QLineEdit* m_edits[6];  // author, time, text, replier, reply time, reply text
    QComboBox* m_state;
};

class PELLION_EXPORT CReviewerFilterDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 209, IDC_REVIEWERS = 1082 };
    CReviewerFilterDialog(QWidget* parent, std::vector<CPostilFileInfo>& files);

public slots:
    void accept() override;

private:
    std::vector<CPostilFileInfo>& m_files;
    QListWidget* m_list;
};

}  // namespace pellion
