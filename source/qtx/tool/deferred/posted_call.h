#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class TSingleShotTimer;

/// A request to call a slot without arguments. Calls whose targets are gone compare equal by their member alone.
struct TPostedCall {
    QPointer<QObject> target;
    QByteArray member;

    bool operator==(const TPostedCall& other) const { return target == other.target && member == other.member; }
};

/// Work that TApplication::PostAsynchroExecution runs once on the main thread and then deletes.
class IAsynchroExecution {
public:
    virtual ~IAsynchroExecution() = default;
    virtual void Execute() = 0;
};

/// A parentless object that carries one deferred call to a named method of a target, and deletes itself afterwards.
/// Deleting it earlier cancels the call.
class TCallCarrier : public QObject {
    Q_OBJECT

public:
    ~TCallCarrier() override;

protected:
    TCallCarrier(QObject* target, const char* method);

    void Arm(const char* slotName, int delayCode);
    void Deliver(QGenericArgument argument = {});

private:
    QPointer<QObject> m_target;
    QByteArray m_method;
    QPointer<TSingleShotTimer> m_timer;
};

/// Carries a posted call, or the request to run a batch of them, into the application object.
class TPostedCallDriver : public TCallCarrier {
    Q_OBJECT

public:
    TPostedCallDriver(QObject* target, const char* method, const TPostedCall& call);

    /// Hands the driver to its target's thread and arms it there. Any thread; the driver must not be used afterwards.
    /// With kDelayQueued the method gets no argument, with any other code the posted call.
    void Start(int delayCode);

public slots:
    void _DelayedExec();
    void _DelayedExecAsap();

private:
    QThread* m_targetThread;
    TPostedCall m_call;
};

/// Calls a method that takes `const TAsynchroProcedure&`, from which it reads a list of arguments and a second object.
class TAsynchroProcedure : public TCallCarrier {
    Q_OBJECT

public:
    TAsynchroProcedure(QObject* target, const char* method, QObject* object, const QList<QVariant>& arguments = {});

    /// Arms the procedure on its own thread.
    void Start(int delayCode) { Arm("_Exec", delayCode); }

    const QList<QVariant>& GetArguments() const { return m_arguments; }
    QObject* GetObject() const { return m_object; }

public slots:
    void _Exec();

private:
    QList<QVariant> m_arguments;
    QPointer<QObject> m_object;
};
