#pragma once

// The two sides of an upload as the tests look at them: the venue (its owner, and the
// module's login role that lists failures and re-uploads them) and the head office (its
// owner), with what a test compares: the venue's approved records and their figures against
// what the head office holds of the venue.

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct Figures
{
    qint64 count = 0;
    QString sum;
    // The records' ids and figures as one digest.
    QString digest;

    bool operator==(const Figures&) const = default;
};

class UploadSides
{
public:
    // Opens the three connections.
    UploadSides(const QString& venueOwner, const QString& venueModule, const QString& headOfficeOwner);

    // Every approved record queued again, as if none had been uploaded yet.
    void queueEverything();
    // The code the venue reports under, as its database holds it.
    QString venueCode();
    void setVenueCode(const QString& code);
    // The head office knows the venue with the login of its uploader, and every one of its
    // sales managers but those listed.
    void registerVenue(const QString& login, const QVector<int>& unknownManagers = {});

    // The venue's records in a status (0 queued, 1 uploaded, 2 failed).
    qint64 venueCount(int uploadStatus);
    // The approved records of the venue, and what the head office holds of the venue.
    Figures venueApproved();
    Figures headOfficeHolds();
    // The failure list as the module's upload-failure dialog queries it: id and reason.
    QVector<std::pair<qint64, QString>> failureList();
    // The module's re-upload of the listed records; its error code.
    int reupload(const QVector<qint64>& ids);

    QVariant venueValue(const QString& sql, const QVector<QVariant>& params = {});
    QVariant headOfficeValue(const QString& sql, const QVector<QVariant>& params = {});

    db::Connection venueOwner;
    db::Connection module;
    db::Connection headOfficeOwner;
};
