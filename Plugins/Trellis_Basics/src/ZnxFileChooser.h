#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// A line edit with a browse button that picks one existing file or a folder.
class ZnxFileChooser : public QWidget {
  Q_OBJECT
  Q_PROPERTY(Mode mode READ mode WRITE setMode)
  Q_PROPERTY(QString fileName READ fileName WRITE setFileName)
  Q_PROPERTY(QString filter READ filter WRITE setFilter)

public:
  // A fixed underlying type: a form may set any number, and a mode that is
  // neither must still be a value of the type (it changes nothing).
  enum Mode : int { File = 0, Directory = 1 };
  Q_ENUM(Mode)

  explicit ZnxFileChooser(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxFileChooser() override;

  Mode mode() const { return m_Mode; }
  // What the user typed or chose.
  QString fileName() const;
  QString filter() const { return m_Filter; }

public slots:
  // Any text in File mode; in Directory mode only the path of an existing
  // folder, else the text stays as it is.
  void setFileName(const QString &name);
  // Filters separated by ";;", used from the next chooseFile on.
  void setFilter(const QString &filter);
  void setMode(Mode mode);
  // Runs a modal file dialog from the folder of the current text (or the
  // current folder) and takes what it returns; a cancel changes nothing.
  void chooseFile();

private:
  Mode m_Mode = File;
  QString m_Filter;
  QLineEdit *m_pLineEdit;
  QPushButton *m_pButton;
};
