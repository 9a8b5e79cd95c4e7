/*
 * Passes the identity texts to QCoreApplication's static setters, which work before an application
 * object exists.
 */
#include "qtx/application/app_startup_info.h"

#include <QCoreApplication>

void TAppStartupInfo::ApplyIdentity() const
{
    QCoreApplication::setOrganizationName(organizationName);
    QCoreApplication::setOrganizationDomain(organizationDomain);
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setApplicationVersion(applicationName);
}
