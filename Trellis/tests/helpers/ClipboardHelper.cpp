// Another process's payload: puts on the X11 clipboard the format of a live
// kernel object holding an address given in hexadecimal, prints "ready" and
// keeps the clipboard until it is ended (or 20 s pass).
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 2)
    return 2;
  const uint64_t address = std::strtoull(argv[1], nullptr, 16);
  QByteArray bytes;
  for (int i = 0; i < 8; ++i)
    bytes.append(char((address >> (8 * i)) & 0xFF));
  auto *data = new QMimeData;
  data->setData(QStringLiteral("Zinkraft/CEBFactoryObject"), bytes);
  QApplication::clipboard()->setMimeData(data);
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer::singleShot(20000, &app, &QCoreApplication::quit);
  return app.exec();
}
