#pragma once

class QString;
class TFileName;

/// Copies the factory template at the relative path (its first folder names the document kind) from the program's
/// resources into the templates folder, replacing a file of that name. Failures are silent. Main thread.
void InstallFactoryTemplate(const TFileName& templatesFolder, const QString& relativePath);
