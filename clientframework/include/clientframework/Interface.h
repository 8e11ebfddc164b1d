// A service client made from its table: the macros here expand an interface's method table into
// the interface class, its proxy and stub, a service's defaults and the facade's forwarders.
//
// The table is a macro taking a row macro M and a context X that it hands to every row:
//   #define FOO_METHODS(M, X) M(X, code, constant, name, (result, roles...), (parameters),
//                               (arguments), no-connection result, SYNC | ONEWAY, facade kind, ...)
// Columns after the facade kind are the client's own; these macros ignore them.
// The interface is named by I: I##I is the interface (IFoo for Foo), Bp##I its proxy, Bn##I its
// stub, I##Defaults the service-side defaults. All of it lives in namespace android.
//
// Facade kinds: FORWARD (calls the connection), OWN (written by the facade itself). A client may
// add a kind K: it defines CF_FACADE_KIND_K as the kind it is declared, listed and called as
// (FORWARD or OWN), and the definition macro of K for its facade (CF_STATIC_FACADE_K or
// CF_FACADE_K, same parameters as the FORWARD one).
#pragma once

#include <binder/IBinder.h>
#include <binder/IInterface.h>
#include <binder/Parcel.h>
#include <utils/Errors.h>
#include <utils/RefBase.h>

#include <string>
#include <tuple>
#include <utility>

#include "clientframework/Connection.h"
#include "clientframework/Shape.h"

#define CF_CAT_(a, b) a##b
#define CF_CAT(a, b) CF_CAT_(a, b)
#define CF_FIRST_(a, ...) a
#define CF_FIRST(t) CF_FIRST_ t
#define CF_SECOND_(a, b, ...) b
#define CF_SECOND(t) CF_SECOND_ t
#define CF_THIRD_(a, b, c, ...) c
#define CF_THIRD(t) CF_THIRD_ t

#define CF_FACADE_KIND_FORWARD FORWARD
#define CF_FACADE_KIND_OWN OWN
// The kind a row is declared, listed and called as.
#define CF_BASE_KIND(facade) CF_FACADE_KIND_##facade

// ---- Shapes: one alias per row, named by its code (CF_SHAPE(TvManager, 30)).
#define CF_SHAPE_(N, code) ::cf_shapes_##N::Shape##code
#define CF_SHAPE(N, code) CF_SHAPE_(N, code)
#define CF_RESULT(N, code) CF_SHAPE(N, code)::Ret
#define CF_FLAGS_SYNC 0
#define CF_FLAGS_ONEWAY ::android::IBinder::FLAG_ONEWAY

// Each row's roles are checked against its parameters' types: a role that does not fit (In<int32_t>
// for an int64_t, Out<T> for a value) does not compile.
#define CF_SHAPE_ALIAS_ROW(X, code, constant, name, shape, params, ...) \
    using Shape##code = Shape<CF_UNPAREN shape>;                        \
    static_assert(RolesFit<Shape##code, void params>::value, #name ": a role does not fit its parameter");
// At namespace scope, after the table and the types it names.
// The parameters are named as the interface (in namespace android) names them.
#define CF_DECLARE_SHAPES(N, TABLE)      \
    namespace cf_shapes_##N {            \
    using namespace ::clientframework;   \
    using namespace ::android;           \
    TABLE(CF_SHAPE_ALIAS_ROW, N)         \
    }

// ---- Interface, proxy, stub (header, in namespace android).
#define CF_CODE_ROW(X, code, constant, ...) constant = code,
#define CF_PURE_ROW(X, code, constant, name, shape, params, ...) virtual CF_RESULT(X, code) name params = 0;
#define CF_OVERRIDE_ROW(X, code, constant, name, shape, params, ...) CF_RESULT(X, code) name params override;

// CODE_ROW makes the enumerators: a client whose table has rows without a code of their own
// (sharing another row's, or sending nothing) passes one that leaves them out.
#define CF_DECLARE_INTERFACE_CODES(N, TABLE, CODE_ROW)                                                             \
    class I##N : public IInterface {                                                               \
    public:                                                                                        \
        DECLARE_META_INTERFACE(N);                                                                 \
        enum { TABLE(CODE_ROW, N) };                                                            \
        TABLE(CF_PURE_ROW, N)                                                                      \
    };                                                                                             \
    class Bp##N : public BpInterface<I##N> {                                                       \
    public:                                                                                        \
        explicit Bp##N(const sp<IBinder>& impl);                                                   \
        TABLE(CF_OVERRIDE_ROW, N)                                                                  \
    };                                                                                             \
    /* Service side: a service derives its object from it and implements the operations. */       \
    class Bn##N : public BnInterface<I##N> {                                                       \
    public:                                                                                        \
        status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override; \
                                                                                                   \
    protected:                                                                                     \
        /* Each handled call with the arguments its request carried, readable; for journals. */    \
        virtual void onCall(uint32_t code, const char* name, const std::string& arguments);       \
    };
#define CF_DECLARE_INTERFACE(N, TABLE) CF_DECLARE_INTERFACE_CODES(N, TABLE, CF_CODE_ROW)

// ---- Their definitions (one .cpp, in namespace android).
#define CF_PROXY_ROW(X, code, constant, name, shape, params, args, none, flags, ...)              \
    CF_RESULT(X, code) Bp##X::name params {                                                        \
        return CF_SHAPE(X, code)::call(remote(), I##X::descriptor, code, CF_FLAGS_##flags,         \
                                       std::forward_as_tuple args);                                \
    }
#define CF_STUB_ROW(X, code, constant, name, ...)                                                  \
    case code:                                                                                     \
        if (!data.checkInterface(this)) return PERMISSION_DENIED;                                  \
        return CF_SHAPE(X, code)::serve(                                                           \
            data, reply,                                                                           \
            [this](auto&&... a) -> decltype(auto) { return this->name(std::forward<decltype(a)>(a)...); }, \
            [this](const std::string& s) { onCall(code, #name, s); });

#define CF_IMPLEMENT_INTERFACE(N, DESCRIPTOR, TABLE)                                               \
    IMPLEMENT_META_INTERFACE(N, DESCRIPTOR);                                                       \
    Bp##N::Bp##N(const sp<IBinder>& impl) : BpInterface<I##N>(impl) {}                             \
    TABLE(CF_PROXY_ROW, N)                                                                         \
    status_t Bn##N::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) { \
        switch (code) {                                                                            \
            TABLE(CF_STUB_ROW, N)                                                                  \
            default:                                                                               \
                return BBinder::onTransact(code, data, reply, flags);                              \
        }                                                                                          \
    }                                                                                              \
    void Bn##N::onCall(uint32_t, const char*, const std::string&) {}

// ---- Service-side defaults: every operation answers its no-connection result, outputs alone.
#define CF_DEFAULT_ROW(X, code, constant, name, shape, params, args, none, ...) \
    CF_RESULT(X, code) name params override {                                   \
        ::clientframework::ignore args;                                         \
        return none;                                                            \
    }
#define CF_DECLARE_DEFAULTS(N, TABLE)         \
    class N##Defaults : public Bn##N {        \
    public:                                   \
        TABLE(CF_DEFAULT_ROW, N)              \
    };

// ---- Facade declarations, in the facade's class body: every row but OWN ones.
#define CF_FACADE_DECL_FORWARD(qual, N, code, name, params) qual CF_RESULT(N, code) name params;
#define CF_FACADE_DECL_OWN(qual, N, code, name, params)
#define CF_FACADE_DECL_(kind, qual, N, code, name, params) CF_FACADE_DECL_##kind(qual, N, code, name, params)
#define CF_FACADE_DECL(kind, qual, N, code, name, params) CF_FACADE_DECL_(kind, qual, N, code, name, params)
#define CF_STATIC_DECL_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CF_FACADE_DECL(CF_BASE_KIND(facade), static, X, code, name, params)
#define CF_INSTANCE_DECL_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CF_FACADE_DECL(CF_BASE_KIND(facade), , X, code, name, params)
#define CF_DECLARE_STATIC_FORWARDERS(N, TABLE) TABLE(CF_STATIC_DECL_ROW, N)
#define CF_DECLARE_FORWARDERS(N, TABLE) TABLE(CF_INSTANCE_DECL_ROW, N)

// ---- Static facade forwarders (one connection per process): X is (Facade, I, getter), the
// getter a static member returning the connection, made if need be, or null.
#define CF_STATIC_CALL(X, name, args, none)                     \
    ::android::sp<CF_CAT(I, CF_SECOND(X))> connection = CF_THIRD(X)();  \
    if (connection != nullptr) return connection->name args;    \
    return none;
#define CF_STATIC_FACADE_FORWARD(X, code, name, params, args, none) \
    CF_RESULT(CF_SECOND(X), code) CF_FIRST(X)::name params { CF_STATIC_CALL(X, name, args, none) }
#define CF_STATIC_FACADE_OWN(X, code, name, params, args, none)
#define CF_STATIC_FACADE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CF_STATIC_FACADE_##facade(X, code, name, params, args, none)
#define CF_DEFINE_STATIC_FORWARDERS(Facade, N, getter, TABLE) TABLE(CF_STATIC_FACADE_ROW, (Facade, N, getter))

// ---- Instance facade forwarders (each object made by connect() has its own connection): X is
// (Facade, I); the facade has `mLock` (android::Mutex) and `mConnection`
// (clientframework::ConnectionSlot<I##I>).
#define CF_FACADE_FORWARD(X, code, name, params, args, none)                                       \
    CF_RESULT(CF_SECOND(X), code) CF_FIRST(X)::name params {                                       \
        return ::clientframework::forward(                                                         \
            mLock, mConnection, [&]() -> CF_RESULT(CF_SECOND(X), code) { return none; },          \
            [&](CF_CAT(I, CF_SECOND(X)) & connection) { return connection.name args; });                   \
    }
#define CF_FACADE_OWN(X, code, name, params, args, none)
#define CF_FACADE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CF_FACADE_##facade(X, code, name, params, args, none)
#define CF_DEFINE_FORWARDERS(Facade, N, TABLE) TABLE(CF_FACADE_ROW, (Facade, N))
