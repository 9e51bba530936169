#include "dde/DdeRegistry.h"

#include <algorithm>
#include <utility>

#include "sys/Sys.h"

namespace dde {

// A const at namespace scope would be local to this file; the extern declaration in the header is
// what lets other files link to it.
const char ProtocolsReply[] = "Execute Control 1";

}  // namespace dde

using dde::TConversationId;

namespace {

const char SystemTopic[] = "System";
// Known by name alone: the built-in command has no handler, and Execute recognises it by this
// text.
const char ResultCommand[] = "Result";

// The names "A" and "B" give A, a tab, then B, with no tab at the end; an empty list gives an
// empty string.
std::string JoinWithTabs(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += '\t';
    joined += name;
  }
  return joined;
}

// The pointer stays good while other entries come and go, because list nodes do not move.
// AddCommand relies on this when it adds a second entry while holding the first.
template <typename TEntry>
TEntry* FindByName(std::list<TEntry>& entries, const std::string& name) {
  for (TEntry& entry : entries)
    if (sys::EqualIgnoringCase(entry.Name, name)) return &entry;
  return nullptr;
}

}  // namespace

TDdeRegistry::TDdeRegistry(TFormatNamer formatName) : NameFormat(std::move(formatName)) {}

// The replies are built when a client asks, so they follow later changes to the topics. On an
// empty registry the item list ends up as Protocols, SysItems, Topics, Formats, TopicItemList,
// since each new item goes to the front.
void TDdeRegistry::AddSystemTopic() {
  AddTopic(SystemTopic);
  AddItem(SystemTopic, "Topics", {dde::FormatText}, [this](const TDdeTarget&, std::string& data) {
    data = JoinWithTabs(TopicNames());
    return true;
  });
  AddItem(SystemTopic, "SysItems", {dde::FormatText},
          [this](const TDdeTarget& target, std::string& data) {
            data = JoinWithTabs(ItemNames(target.Topic));
            return true;
          });
  AddItem(SystemTopic, "Protocols", {dde::FormatText}, [](const TDdeTarget&, std::string& data) {
    data = dde::ProtocolsReply;
    return true;
  });
}

// For a topic that exists, all three handlers are replaced, by empty ones where the caller gives
// none; its items and commands stay.
void TDdeRegistry::AddTopic(const std::string& name, TExecuteHandler execute,
                            TRequestHandler defaultRequest, TPokeHandler defaultPoke) {
  TTopic& topic = EnsureTopic(name);
  topic.Execute = std::move(execute);
  topic.DefaultRequest = std::move(defaultRequest);
  topic.DefaultPoke = std::move(defaultPoke);
}

TDdeRegistry::TTopic& TDdeRegistry::EnsureTopic(const std::string& name) {
  if (TTopic* topic = FindTopic(name)) return *topic;
  Topics.emplace_front();
  Topics.front().Name = name;
  // AddItem calls EnsureTopic in turn. That ends at once only because the new topic is already in
  // the list under its name, so the name must be set before this call.
  AddItem(name, "TopicItemList", {dde::FormatText},
          [this](const TDdeTarget& target, std::string& data) {
            data = JoinWithTabs(ItemNames(target.Topic));
            return true;
          });
  AddItem(name, "Formats", {dde::FormatText}, [this](const TDdeTarget& target, std::string& data) {
    data = FormatsReply(target.Topic);
    return true;
  });
  return *FindTopic(name);
}

void TDdeRegistry::AddItem(const std::string& topic, const std::string& name,
                           std::vector<unsigned> formats, TRequestHandler request,
                           TPokeHandler poke) {
  TItem& item = NewItem(topic, name, std::move(formats));
  item.Request = std::move(request);
  item.Poke = std::move(poke);
}

void TDdeRegistry::AddItem(const std::string& topic, const std::string& name,
                           std::vector<unsigned> formats, TDdeSink& sink, std::size_t row,
                           bool requested, bool poked) {
  TItem& item = NewItem(topic, name, std::move(formats));
  item.Sink = &sink;
  item.Row = row;
  item.SinkRequested = requested;
  item.SinkPoked = poked;
}

TDdeRegistry::TItem& TDdeRegistry::NewItem(const std::string& topicName, const std::string& name,
                                           std::vector<unsigned> formats) {
  TTopic& topic = EnsureTopic(topicName);
  TItem* item = FindItem(topic, name);
  if (item == nullptr) {
    topic.Items.emplace_front();
    item = &topic.Items.front();
    item->Name = name;
  }
  const std::string kept = item->Name;
  *item = TItem();
  item->Name = kept;
  item->Formats = std::move(formats);
  return *item;
}

void TDdeRegistry::AddCommand(const std::string& topic, const std::string& name,
                              TCommandHandler handler, std::size_t minArguments,
                              std::size_t maxArguments) {
  NewCommand(topic, name, minArguments, maxArguments).Handler = std::move(handler);
}

void TDdeRegistry::AddCommand(const std::string& topic, const std::string& name, TDdeSink& sink,
                              std::size_t row, std::size_t minArguments, std::size_t maxArguments) {
  TDdeCommand& command = NewCommand(topic, name, minArguments, maxArguments);
  command.Sink = &sink;
  command.Row = row;
}

TDdeCommand& TDdeRegistry::NewCommand(const std::string& topicName, const std::string& name,
                                      std::size_t minArguments, std::size_t maxArguments) {
  TTopic& topic = EnsureTopic(topicName);
  TDdeCommand* command = FindCommand(topic, name);
  if (command == nullptr) {
    const bool first = topic.Commands.empty();
    topic.Commands.emplace_front();
    command = &topic.Commands.front();
    command->Name = name;
    if (first && !sys::EqualIgnoringCase(name, ResultCommand)) {
      TDdeCommand result;
      result.Name = ResultCommand;
      result.MinArguments = 1;
      result.MaxArguments = 1;
      topic.Commands.push_front(std::move(result));
    }
  }
  command->Sink = nullptr;
  command->Row = 0;
  command->Handler = TCommandHandler();
  command->MinArguments = minArguments;
  command->MaxArguments = maxArguments;
  return *command;
}

std::vector<TConversationId> TDdeRegistry::RemoveTopic(const std::string& name) {
  std::vector<TConversationId> ended;
  for (auto it = Topics.begin(); it != Topics.end(); ++it) {
    if (!sys::EqualIgnoringCase(it->Name, name)) continue;
    // Must come before the erase, since it reads the topic's name from the entry about to go.
    ended = ForgetConversations(it->Name);
    Topics.erase(it);
    break;
  }
  return ended;
}

// Covers conversations on any topic, including one that was no longer registered.
std::vector<TConversationId> TDdeRegistry::RemoveAllTopics() {
  std::vector<TConversationId> ended;
  for (const TConversation& conversation : Conversations) ended.push_back(conversation.Id);
  Conversations.clear();
  Topics.clear();
  return ended;
}

void TDdeRegistry::RemoveItem(const std::string& topicName, const std::string& name) {
  TTopic* topic = FindTopic(topicName);
  if (topic == nullptr) return;
  topic->Items.remove_if(
      [&](const TItem& item) { return sys::EqualIgnoringCase(item.Name, name); });
}

bool TDdeRegistry::HasTopic(const std::string& name) const {
  return FindTopic(name) != nullptr;
}

std::vector<std::string> TDdeRegistry::TopicNames() const {
  std::vector<std::string> names;
  for (const TTopic& topic : Topics) names.push_back(topic.Name);
  return names;
}

std::vector<std::string> TDdeRegistry::ItemNames(const std::string& topicName) const {
  std::vector<std::string> names;
  if (const TTopic* topic = FindTopic(topicName))
    for (const TItem& item : topic->Items) names.push_back(item.Name);
  return names;
}

void TDdeRegistry::Connected(TConversationId conversation, const std::string& topic) {
  // DDEML may hand out the handle of a conversation that ended unnoticed.
  Disconnected(conversation);
  Conversations.emplace_front();
  Conversations.front().Id = conversation;
  Conversations.front().Topic = topic;
}

// An unknown id changes nothing, which is why Connected can call this for every new conversation.
// A result item goes with its conversation.
void TDdeRegistry::Disconnected(TConversationId conversation) {
  Conversations.remove_if([&](const TConversation& c) { return c.Id == conversation; });
}

TDdeReply TDdeRegistry::Request(TConversationId conversationId, const std::string& topicName,
                                const std::string& itemName, unsigned format, std::string& data) {
  data.clear();
  if (!HasTopic(topicName)) return TDdeReply::Unmatched;
  TConversation* conversation = conversationId != 0 ? FindConversation(conversationId) : nullptr;
  if (conversation != nullptr && conversation->HasResultItem &&
      sys::EqualIgnoringCase(conversation->ResultName, itemName)) {
    if (format != dde::FormatText) return TDdeReply::Unmatched;
    // Read once: the item is gone until the next Result command.
    data = std::move(conversation->ResultText);
    conversation->HasResultItem = false;
    conversation->ResultName.clear();
    conversation->ResultText.clear();
    return TDdeReply::Done;
  }
  TTopic* topic = nullptr;
  TItem* item = FindTarget(topicName, itemName, format, topic);
  if (item == nullptr) return TDdeReply::Unmatched;
  if (item->Sink != nullptr && item->SinkRequested) {
    TDdeSink* sink = item->Sink;
    return sink->RequestItem(item->Row, data) ? TDdeReply::Done : TDdeReply::Refused;
  }
  // Copies, so that a handler may change the registry under its own feet.
  const TRequestHandler handler = item->Request ? item->Request : topic->DefaultRequest;
  if (!handler) return TDdeReply::Refused;
  const std::string topicCopy = topic->Name;
  const std::string itemCopy = item->Name;
  return handler(TDdeTarget{topicCopy, itemCopy, format}, data) ? TDdeReply::Done
                                                                : TDdeReply::Refused;
}

TDdeReply TDdeRegistry::Poke(const std::string& topicName, const std::string& itemName,
                             unsigned format, const std::string& data) {
  TTopic* topic = nullptr;
  TItem* item = FindTarget(topicName, itemName, format, topic);
  if (item == nullptr) return TDdeReply::Unmatched;
  const bool bySink = item->Sink != nullptr && item->SinkPoked;
  const TPokeHandler handler = item->Poke ? item->Poke : topic->DefaultPoke;
  if (!bySink && !handler) return TDdeReply::Refused;
  // Nothing that takes a text could keep it whole.
  if (format == dde::FormatText && data.find('\0') != std::string::npos) return TDdeReply::Refused;
  if (bySink) {
    TDdeSink* sink = item->Sink;
    return sink->PokeItem(item->Row, data) ? TDdeReply::Done : TDdeReply::Refused;
  }
  const std::string topicCopy = topic->Name;
  const std::string itemCopy = item->Name;
  return handler(TDdeTarget{topicCopy, itemCopy, format}, data) ? TDdeReply::Done
                                                                : TDdeReply::Refused;
}

// Only checks that the item exists in that format; no link is recorded here.
TDdeReply TDdeRegistry::AdviseStart(const std::string& topicName, const std::string& itemName,
                                    unsigned format) {
  TTopic* topic = nullptr;
  return FindTarget(topicName, itemName, format, topic) != nullptr ? TDdeReply::Done
                                                                   : TDdeReply::Unmatched;
}

TDdeReply TDdeRegistry::Execute(TConversationId conversation, const std::string& topicName,
                                const std::string& text) {
  TTopic* topic = FindTopic(topicName);
  if (topic == nullptr) return TDdeReply::Unmatched;
  const std::string name = topic->Name;
  // A text ends at its first zero byte: what follows one was never meant to
  // be read, or was meant to be hidden, and none of it runs.
  if (text.find('\0') != std::string::npos) {
    TCommandResult result;
    result.Set(dde::InvalidCharacter);
    StoreResult(conversation, result);
    return TDdeReply::Refused;
  }
  if (topic->Execute) {
    const TExecuteHandler handler = topic->Execute;
    return handler(name, text) ? TDdeReply::Done : TDdeReply::Refused;
  }
  if (topic->Commands.empty() || FindConversation(conversation) == nullptr)
    return TDdeReply::Refused;

  std::size_t cursor = 0;
  TCommandResult result;
  do {
    result.Clear();
    // Looked up again for every command: a handler may run a modal loop in
    // which anything can change, the topic's very existence included.
    topic = FindTopic(name);
    if (topic == nullptr) return TDdeReply::Refused;
    dde::TParsedCommand parsed;
    const auto find = [topic](const std::string& command) { return FindCommand(*topic, command); };
    if (!dde::ParseCommand(text, cursor, find, parsed, result)) {
      StoreResult(conversation, result);
      return TDdeReply::Refused;
    }
    bool succeeded = false;
    if (parsed.Command->Sink != nullptr) {
      TDdeSink* sink = parsed.Command->Sink;
      succeeded = sink->RunCommand(parsed.Command->Row, result, parsed.Arguments);
    } else if (parsed.Command->Handler) {
      const TCommandHandler handler = parsed.Command->Handler;
      succeeded = handler(name, result, parsed.Arguments);
    } else if (sys::EqualIgnoringCase(parsed.Command->Name, ResultCommand)) {
      StartResultItem(conversation, parsed.Arguments.empty() ? std::string() : parsed.Arguments[0]);
      succeeded = true;
    }
    StoreResult(conversation, result);
    // A client that went away during a command hears no more of its text.
    if (!succeeded || FindConversation(conversation) == nullptr) return TDdeReply::Refused;
  } while (cursor < text.size());
  return TDdeReply::Done;
}

TDdeRegistry::TTopic* TDdeRegistry::FindTopic(const std::string& name) {
  return FindByName(Topics, name);
}

const TDdeRegistry::TTopic* TDdeRegistry::FindTopic(const std::string& name) const {
  // The cast only shares the search, which changes nothing; the caller gets the topic back as
  // const.
  return const_cast<TDdeRegistry*>(this)->FindTopic(name);
}

TDdeRegistry::TItem* TDdeRegistry::FindItem(TTopic& topic, const std::string& name) {
  return FindByName(topic.Items, name);
}

TDdeCommand* TDdeRegistry::FindCommand(TTopic& topic, const std::string& name) {
  return FindByName(topic.Commands, name);
}

TDdeRegistry::TConversation* TDdeRegistry::FindConversation(TConversationId id) {
  for (TConversation& conversation : Conversations)
    if (conversation.Id == id) return &conversation;
  return nullptr;
}

// When an item is returned, owner is set too, so callers may use it without a check. With a null
// return, owner may still be set, for a topic that lacks the item or the format.
TDdeRegistry::TItem* TDdeRegistry::FindTarget(const std::string& topicName,
                                              const std::string& itemName, unsigned format,
                                              TTopic*& owner) {
  owner = FindTopic(topicName);
  if (owner == nullptr) return nullptr;
  TItem* item = FindItem(*owner, itemName);
  if (item == nullptr) return nullptr;
  const bool supported =
      std::find(item->Formats.begin(), item->Formats.end(), format) != item->Formats.end();
  return supported ? item : nullptr;
}

std::vector<TConversationId> TDdeRegistry::ForgetConversations(const std::string& topic) {
  std::vector<TConversationId> ended;
  for (auto it = Conversations.begin(); it != Conversations.end();) {
    if (sys::EqualIgnoringCase(it->Topic, topic)) {
      ended.push_back(it->Id);
      // Erasing invalidates the iterator, so the walk goes on from the one that erase returns.
      it = Conversations.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

// Without a result item the outcome is dropped. The conversation is looked up by id because a
// handler may have ended it meanwhile.
void TDdeRegistry::StoreResult(TConversationId id, const TCommandResult& result) {
  TConversation* conversation = FindConversation(id);
  if (conversation != nullptr && conversation->HasResultItem)
    conversation->ResultText = result.Text();
}

// A conversation has one result item at most; a new one takes the place of an unread one and its
// text.
void TDdeRegistry::StartResultItem(TConversationId id, const std::string& name) {
  TConversation* conversation = FindConversation(id);
  if (conversation == nullptr) return;
  conversation->HasResultItem = true;
  conversation->ResultName = name;
  conversation->ResultText.clear();
}

std::string TDdeRegistry::FormatName(unsigned format) const {
  static const char* const standard[] = {"TEXT",    "BITMAP",  "METAFILEPICT", "SYLK",
                                         "DIF",     "TIFF",    "OEMTEXT",      "DIB",
                                         "PALETTE", "PENDATA", "RIFF",         "WAVE"};
  // The table starts at format 1, so 1 gives TEXT and 12 gives WAVE. Zero and anything above 12 go
  // to NameFormat, if there is one.
  if (format >= 1 && format <= 12) return standard[format - 1];
  return NameFormat ? NameFormat(format) : std::string();
}

// The System topic answers for all topics, any other for itself. If one item has format 1 and the
// next has 1 and 8, the reply is TEXT, a tab, DIB. The limit counts formats before they are named,
// so one without a name still takes up a place.
std::string TDdeRegistry::FormatsReply(const std::string& topicName) const {
  const bool everyTopic = sys::EqualIgnoringCase(topicName, SystemTopic);
  std::vector<unsigned> formats;
  for (const TTopic& topic : Topics) {
    if (!everyTopic && !sys::EqualIgnoringCase(topic.Name, topicName)) continue;
    for (const TItem& item : topic.Items)
      for (unsigned format : item.Formats)
        if (formats.size() < dde::MaxFormatNames &&
            std::find(formats.begin(), formats.end(), format) == formats.end())
          formats.push_back(format);
  }
  std::vector<std::string> names;
  for (unsigned format : formats) {
    std::string name = FormatName(format);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return JoinWithTabs(names);
}
