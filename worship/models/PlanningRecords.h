#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The rows of the planning screens, read once from the service's JSON and ready to show.

struct ServiceListRow
{
    Q_GADGET
    Q_PROPERTY(QString listId MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString themeName MEMBER themeName)
    Q_PROPERTY(QString notes MEMBER notes)

public:
    QString id;
    QString title;
    QString dateText; // "domingo, 9 de marzo de 2025" or "Sin fecha"
    QString themeName; // empty without a theme
    QString notes;

    static ServiceListRow fromJson(const QJsonObject &json);
    bool operator==(const ServiceListRow &) const = default;
};

struct ServiceItemRow
{
    Q_GADGET
    Q_PROPERTY(QString itemId MEMBER id)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int number MEMBER number)

public:
    QString id;
    QString type;
    QString title;
    QString author; // song items only
    QString badge;
    QString icon;
    int number = 0; // 1-based position

    static ServiceItemRow fromJson(const QJsonObject &json, int number);
    bool operator==(const ServiceItemRow &) const = default;
};

struct PlaylistRow
{
    Q_GADGET
    Q_PROPERTY(QString playlistId MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString countText MEMBER countText)
    Q_PROPERTY(QString description MEMBER description)

public:
    QString id;
    QString title;
    QString dateText;
    QString countText; // "1 canto", "3 cantos"
    QString description;

    static PlaylistRow fromJson(const QJsonObject &json);
    bool operator==(const PlaylistRow &) const = default;
};

struct PlaylistEntryRow
{
    Q_GADGET
    Q_PROPERTY(QString entryId MEMBER id)
    Q_PROPERTY(QString songId MEMBER songId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(QString tempoText MEMBER tempoText)
    Q_PROPERTY(QString musicalKey MEMBER musicalKey)
    Q_PROPERTY(QString songKey MEMBER songKey)
    Q_PROPERTY(QString keyText MEMBER keyText)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(bool first MEMBER first)
    Q_PROPERTY(bool last MEMBER last)

public:
    QString id;
    QString songId; // empty when the song was deleted
    QString title; // "Canto eliminado" when the song was deleted
    QString author;
    QString tempoText; // "92 BPM", empty without a tempo
    QString musicalKey; // the entry's own key, as typed
    QString songKey; // the song's key
    QString keyText; // the entry's key, else the song's
    QString notes;
    int number = 0;
    bool first = false;
    bool last = false;

    static PlaylistEntryRow fromJson(const QJsonObject &json);
    bool operator==(const PlaylistEntryRow &) const = default;
};

struct SongResultRow
{
    Q_GADGET
    Q_PROPERTY(QString songId MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString categoryLabel MEMBER categoryLabel)

public:
    QString id;
    QString title;
    QString author;
    QString category; // empty for none
    QString categoryLabel;

    static SongResultRow fromJson(const QJsonObject &json);
    bool operator==(const SongResultRow &) const = default;
};

// "domingo, 9 de marzo de 2025" for the day a stored text names, or "Sin fecha".
QString planningDayText(const QJsonValue &iso);
