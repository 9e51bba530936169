// What the automation server serves, apart from DDEML: topics with their
// items and commands, the conversations and their result items, the System
// topic's replies, and Execute dispatch over the command language. The
// Windows side (dde/win32/DdeServer.h) turns transactions into these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "dde/CommandLanguage.h"

namespace dde {

// The standard text clipboard format; every item of the program uses it.
constexpr unsigned FormatText = 1;
// At most this many names in a "Formats" reply.
constexpr std::size_t MaxFormatNames = 128;
// "Protocols" of the System topic.
extern const char ProtocolsReply[];

// A conversation as DDEML names it; never 0.
using TConversationId = std::uintptr_t;

}  // namespace dde

// The topic, item and clipboard format a request or poke is about.
struct TDdeTarget {
  const std::string& Topic;
  const std::string& Item;
  unsigned Format;
};

// Answers true with the item's data (text without its closing zero byte,
// for text formats), or false when there is none.
using TRequestHandler = std::function<bool(const TDdeTarget& target, std::string& data)>;
// Answers whether the poked data was accepted.
using TPokeHandler = std::function<bool(const TDdeTarget& target, const std::string& data)>;
// Takes a topic's Execute text in place of the command language.
using TExecuteHandler = std::function<bool(const std::string& topic, const std::string& text)>;

// A vocabulary that answers its items and commands itself, from tables: the
// registry asks it by the number of the row each was registered with.
class TDdeSink {
public:
  virtual ~TDdeSink() = default;

  // As TCommandHandler.
  virtual bool RunCommand(std::size_t row, TCommandResult& result,
                          const std::vector<std::string>& arguments) = 0;
  // As TRequestHandler and TPokeHandler.
  virtual bool RequestItem(std::size_t row, std::string& data) = 0;
  virtual bool PokeItem(std::size_t row, const std::string& data) = 0;
};

// How a transaction was answered. Unmatched ones (unknown topic, item or
// format) go on to the server's fallback, if it has one.
enum class TDdeReply { Unmatched, Refused, Done };

class TDdeRegistry {
public:
  // Names clipboard formats other than the standard ones 1 to 12; an empty
  // name leaves the format out of "Formats" replies.
  using TFormatNamer = std::function<std::string(unsigned format)>;

  explicit TDdeRegistry(TFormatNamer formatName = TFormatNamer());
  TDdeRegistry(const TDdeRegistry&) = delete;
  TDdeRegistry& operator=(const TDdeRegistry&) = delete;

  // The System topic with "Topics", "SysItems" and "Protocols".
  void AddSystemTopic();

  // Each adds a new entry at the head of its list, or updates the one of
  // that name (ignoring case). A new topic gets "TopicItemList" and
  // "Formats"; the first command of a topic brings the built-in "Result".
  void AddTopic(const std::string& name, TExecuteHandler execute = TExecuteHandler(),
                TRequestHandler defaultRequest = TRequestHandler(),
                TPokeHandler defaultPoke = TPokeHandler());
  void AddItem(const std::string& topic, const std::string& item, std::vector<unsigned> formats,
               TRequestHandler request, TPokeHandler poke = TPokeHandler());
  void AddCommand(const std::string& topic, const std::string& command, TCommandHandler handler,
                  std::size_t minArguments, std::size_t maxArguments);
  // The same, answered by a vocabulary's row; the sink outlives the entry.
  // An item may be requested, poked or both.
  void AddItem(const std::string& topic, const std::string& item, std::vector<unsigned> formats,
               TDdeSink& sink, std::size_t row, bool requested, bool poked);
  void AddCommand(const std::string& topic, const std::string& command, TDdeSink& sink,
                  std::size_t row, std::size_t minArguments, std::size_t maxArguments);

  // Both answer the conversations that were on the removed topics; the
  // registry has forgotten them, the caller ends them.
  std::vector<dde::TConversationId> RemoveTopic(const std::string& name);
  std::vector<dde::TConversationId> RemoveAllTopics();
  void RemoveItem(const std::string& topic, const std::string& item);

  bool HasTopic(const std::string& name) const;
  // In list order: newest first.
  std::vector<std::string> TopicNames() const;
  std::vector<std::string> ItemNames(const std::string& topic) const;

  // Conversation bookkeeping, from the connect confirmations and disconnects.
  void Connected(dde::TConversationId conversation, const std::string& topic);
  void Disconnected(dde::TConversationId conversation);
  std::size_t ConversationCount() const { return Conversations.size(); }

  // A request on a conversation (0 for none, as for advise updates). A
  // request for the conversation's result item answers what it holds and
  // ends it.
  TDdeReply Request(dde::TConversationId conversation, const std::string& topic,
                    const std::string& item, unsigned format, std::string& data);
  // Text (the text format) holds no zero byte: such a poke is refused.
  TDdeReply Poke(const std::string& topic, const std::string& item, unsigned format,
                 const std::string& data);
  // Whether a link to the item may start.
  TDdeReply AdviseStart(const std::string& topic, const std::string& item, unsigned format);
  // Runs an Execute text on the conversation that sent it: command by
  // command, stopping at the first failure; each outcome goes into that
  // conversation's result item. A text with a zero byte in it runs nothing.
  TDdeReply Execute(dde::TConversationId conversation, const std::string& topic,
                    const std::string& text);

private:
  struct TItem {
    std::string Name;
    std::vector<unsigned> Formats;
    TRequestHandler Request;
    TPokeHandler Poke;
    // Or a vocabulary's row.
    TDdeSink* Sink = nullptr;
    std::size_t Row = 0;
    bool SinkRequested = false;
    bool SinkPoked = false;
  };
  struct TTopic {
    std::string Name;
    TExecuteHandler Execute;
    TRequestHandler DefaultRequest;
    TPokeHandler DefaultPoke;
    std::list<TItem> Items;           // newest first
    std::list<TDdeCommand> Commands;  // newest first
  };
  // A result item lives with its conversation, so that two clients naming
  // the same item never share it and no client can take a topic's item away.
  struct TConversation {
    dde::TConversationId Id;
    std::string Topic;
    bool HasResultItem = false;
    std::string ResultName;
    std::string ResultText;
  };

  TTopic* FindTopic(const std::string& name);
  const TTopic* FindTopic(const std::string& name) const;
  TTopic& EnsureTopic(const std::string& name);
  static TItem* FindItem(TTopic& topic, const std::string& name);
  static TDdeCommand* FindCommand(TTopic& topic, const std::string& name);
  TConversation* FindConversation(dde::TConversationId id);
  // The item of a transaction, when the topic has it in that format.
  TItem* FindTarget(const std::string& topic, const std::string& item, unsigned format,
                    TTopic*& owner);
  // The entry of that name, new or emptied of what it had.
  TItem& NewItem(const std::string& topic, const std::string& name, std::vector<unsigned> formats);
  TDdeCommand& NewCommand(const std::string& topic, const std::string& name,
                          std::size_t minArguments, std::size_t maxArguments);
  std::vector<dde::TConversationId> ForgetConversations(const std::string& topic);

  void StoreResult(dde::TConversationId conversation, const TCommandResult& result);
  void StartResultItem(dde::TConversationId conversation, const std::string& name);

  std::string FormatName(unsigned format) const;
  std::string FormatsReply(const std::string& topic) const;

  TFormatNamer NameFormat;
  std::list<TTopic> Topics;                // newest first
  std::list<TConversation> Conversations;  // newest first
};
